// How the output is replaced, seen from outside the program: strace fails, holds and logs its
// system calls, and signals reach it while it is held inside the flush.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "posix_host.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Skips the test where strace cannot run the program.
#define SKIP_WITHOUT_STRACE()                                                                                \
  do {                                                                                                       \
    SKIP_WITHOUT_POSIX("strace");                                                                            \
    if (!StraceRuns()) {                                                                                     \
      GTEST_SKIP() << "strace is not installed, or cannot trace here";                                       \
    }                                                                                                        \
  } while (false)

bool IsNewFile(const std::string& name) { return name.rfind(".zandrel-", 0) == 0; }

// Refuses the new file where the old output is traced besides its directory: the first call
// that names either reads the old file to tell its kind, the second opens the directory, and
// the third creates the new file.
constexpr char kRefuseTheNewFileBesideTheOld[] = "inject=openat:error=EACCES:when=3";

// The process strace started, found through the kernel's list of its children.
int TracedChild(int strace) {
  std::ifstream children("/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children");
  int child = -1;
  children >> child;
  return child;
}

// One run for each ending signal, each in a directory of its own under the test's, beside its
// own log, so that all of them go at once and the signals cost the time of one run.
struct SignalRun {
  int signal = 0;
  std::string dir;
  StartedRun started;
  bool sent = false;
};

class ReplaceTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("in.sc4"), SampleSc4());
    WriteBytes(Path("out.tvk"), old_);
  }

  bool StraceRuns() const { return RunZandrel({}, Traced({})).status == 1; }

  void TearDown() override {
    std::error_code ignored;
    fs::remove(Log(), ignored);
    FileTest::TearDown();
  }

  // Beside the test's directory, so that its listings stay as the program left them.
  std::string Log() const { return dir_ + ".log"; }

  // Runs under strace, which logs to `log`, by default Log().
  RunOptions Traced(const std::vector<std::string>& straceOptions, const std::string& log = "") const {
    RunOptions options;
    options.wrapper = {"strace", "-qq", "-o", log.empty() ? Log() : log};
    options.wrapper.insert(options.wrapper.end(), straceOptions.begin(), straceOptions.end());
    options.wrapper.emplace_back("--");
    // LeakSanitizer refuses to run under a tracer.
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    return options;
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(Log());
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  // The index of the first line of the log that holds `text`, or -1.
  long FirstLineWith(const std::string& text) const {
    const std::vector<std::string> lines = LogLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) {
        return static_cast<long>(i);
      }
    }
    return -1;
  }

  void ExpectOldOutputAlone() const { ExpectOldOutputAloneIn(dir_, old_); }

  static void ExpectOldOutputAloneIn(const std::string& dir, const Bytes& old,
                                     const std::string& output = "out.tvk") {
    EXPECT_EQ(ReadBytes(dir + "/" + output), old);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"in.sc4", output}));
  }

  // Starts `executable` under strace once for each ending signal, all at once, each on an
  // in.sc4 and an `output` holding `old` in a directory of its own; `strace` gives the
  // tracer's options for that directory.
  template <typename Strace>
  std::vector<SignalRun> StartForEachSignal(const char* executable, const Bytes& old, Strace strace,
                                            const std::string& output = "out.tvk") const {
    std::vector<SignalRun> runs;
    for (const int signal : EndingSignals()) {
      SignalRun run;
      run.signal = signal;
      run.dir = Path("signal-" + std::to_string(signal));
      fs::create_directory(run.dir);
      WriteBytes(run.dir + "/in.sc4", SampleSc4());
      WriteBytes(run.dir + "/" + output, old);
      RunOptions options = Traced(strace(run.dir), run.dir + ".log");
      options.executable = executable;
      run.started = StartZandrel({run.dir + "/in.sc4", run.dir + "/" + output}, options);
      runs.push_back(run);
    }
    return runs;
  }

  // Sends each run its signal as soon as `held` holds of it and the process strace runs, and
  // gives up after ten seconds; `sent` tells which got theirs.
  template <typename Held> static void SignalOnceHeld(std::vector<SignalRun>& runs, Held held) {
    std::size_t left = runs.size();
    for (int wait = 0; wait < 2000 && left > 0; ++wait) {
      for (SignalRun& run : runs) {
        const int child = run.sent ? -1 : TracedChild(run.started.pid);
        if (child > 0 && held(run, child)) {
          run.sent = SendSignal(child, run.signal);
          --left;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

struct FailureCase {
  const char* name;
  std::vector<std::string> strace; // injects the failure
  const char* message;             // the line after the banner, before the path
  const char* reason;
};

// Only a lack of permission may send the write to the old file in place; any other failure
// keeps the old bytes.
TEST_F(ReplaceTest, NeverWritesInPlaceAfterAnyOtherFailure) {
  SKIP_WITHOUT_STRACE();
  // The second call naming the directory is the new file's creation; the first opens it.
  const auto create = [this](const char* error) {
    return std::vector<std::string>{
        "-P", dir_, "-e", "trace=openat", "-e", std::string("inject=openat:error=") + error + ":when=2"};
  };
  const auto rename = [](const char* error) {
    return std::vector<std::string>{"-e", std::string("inject=renameat,renameat2:error=") + error};
  };
  const FailureCase cases[] = {
      {"create EIO", create("EIO"), "Unable to create TVK file ", "Input/output error"},
      {"create ENOSPC", create("ENOSPC"), "Unable to create TVK file ", "No space left on device"},
      {"create ENAMETOOLONG", create("ENAMETOOLONG"), "Unable to create TVK file ", "File name too long"},
      {"create EROFS", create("EROFS"), "Unable to create TVK file ", "Read-only file system"},
      {"rename EXDEV", rename("EXDEV"), "Unable to write TVK file ", "Invalid cross-device link"},
      {"rename EBUSY", rename("EBUSY"), "Unable to write TVK file ", "Device or resource busy"},
      {"rename EIO", rename("EIO"), "Unable to write TVK file ", "Input/output error"},
      {"flush EIO", {"-e", "inject=fsync:error=EIO"}, "Unable to write TVK file ", "Input/output error"},
      // The first write is the banner's, which goes out before the output is written.
      {"write ENOSPC",
       {"-e", "inject=write:error=ENOSPC:when=2"},
       "Unable to write TVK file ",
       "No space left on device"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced(c.strace));
    EXPECT_EQ(run.out, kBanner + c.message + Path("out.tvk") + kNewline);
    EXPECT_EQ(run.err, "zandrel: " + Path("out.tvk") + ": " + c.reason + kNewline);
    EXPECT_EQ(run.status, 1);
    ExpectOldOutputAlone();
  }
}

TEST_F(ReplaceTest, WritesInPlaceWhereOnlyPermissionIsLacking) {
  SKIP_WITHOUT_STRACE();
  const std::vector<std::string> cases[] = {
      {"-P", dir_, "-e", "trace=openat", "-e", "inject=openat:error=EACCES:when=2"},
      {"-e", "trace=openat,renameat,renameat2", "-e", "inject=renameat,renameat2:error=EPERM"},
  };
  for (const std::vector<std::string>& strace : cases) {
    SCOPED_TRACE(strace.back());
    WriteBytes(Path("out.tvk"), old_);
    const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced(strace));
    EXPECT_EQ(run.out, kBanner);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.tvk"}));
    // Never created in place: the old file may have gone, and the kernel refuses O_CREAT on
    // another user's file in a sticky directory. Never cut short before it is written, either.
    const long open = FirstLineWith("\"out.tvk\", O_RDWR");
    ASSERT_GE(open, 0);
    EXPECT_EQ(LogLines()[static_cast<std::size_t>(open)].find("O_CREAT"), std::string::npos);
    EXPECT_EQ(LogLines()[static_cast<std::size_t>(open)].find("O_TRUNC"), std::string::npos);
  }
}

// An old file of 64 MiB, the most that is kept to be put back, is still written in place.
TEST_F(ReplaceTest, WritesInPlaceAnOldFileOfTheLargestSizeKept) {
  SKIP_WITHOUT_STRACE();
  WriteSparseFile(Path("out.tvk"), std::uint64_t{64} << 20);
  const RunOutcome run =
      RunZandrel({Path("in.sc4"), Path("out.tvk")},
                 Traced({"-P", dir_, "-e", "trace=openat", "-e", "inject=openat:error=EACCES:when=2"}));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.tvk"}));
}

// Written in place, the old file is flushed like a new one, and a failing flush is reported.
TEST_F(ReplaceTest, ReportsAFailedFlushInPlace) {
  SKIP_WITHOUT_STRACE();
  // Longer than the TVK file, so that the flush fails after the file was cut to the new length.
  const Bytes old(10000, 0xEE);
  WriteBytes(Path("out.tvk"), old);
  const RunOutcome run =
      RunZandrel({Path("in.sc4"), Path("out.tvk")},
                 Traced({"-P", dir_, "-P", Path("out.tvk"), "-e", "trace=openat,fsync,ftruncate", "-e",
                         kRefuseTheNewFileBesideTheOld, "-e", "inject=fsync:error=EIO"}));
  EXPECT_EQ(run.out, kBanner + "Unable to write TVK file " + Path("out.tvk") + kNewline);
  EXPECT_EQ(run.err, "zandrel: " + Path("out.tvk") + ": Input/output error" + kNewline);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(FirstLineWith("\"out.tvk\", O_RDWR"), -1);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old); // written back, though its flush failed too
  EXPECT_NE(FirstLineWith("ftruncate"), -1);
}

// The names of the new files that the run tried to create, as its log shows them.
std::vector<std::string> CreatedNames(const std::vector<std::string>& lines) {
  const std::regex create(
      R"re(openat\(\d+, "(\.zandrel-[^"]*)", O_WRONLY\|O_CREAT\|O_EXCL\|O_NOFOLLOW\|O_CLOEXEC, 0600\))re");
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    std::smatch match;
    if (std::regex_search(line, match, create)) {
      names.push_back(match[1]);
    }
  }
  return names;
}

TEST_F(ReplaceTest, CreatesTheNewFileExclusivelyUnderARandomName) {
  SKIP_WITHOUT_STRACE();
  const std::vector<std::string> trace = {"-P", dir_, "-e", "trace=openat"};
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced(trace)).status, 0);
  const std::vector<std::string> first = CreatedNames(LogLines());
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced(trace)).status, 0);
  const std::vector<std::string> second = CreatedNames(LogLines());

  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  const std::regex random(R"(\.zandrel-[A-Za-z0-9]{10}\.tmp)");
  EXPECT_TRUE(std::regex_match(first[0], random)) << first[0];
  EXPECT_NE(first[0], second[0]);
}

TEST_F(ReplaceTest, TriesAnotherNameWhereOneIsTaken) {
  SKIP_WITHOUT_STRACE();
  std::vector<std::string> taken = {"-P",           dir_, "-e",
                                    "trace=openat", "-e", "inject=openat:error=EEXIST:when=2"};
  const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced(taken));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> names = CreatedNames(LogLines());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));

  // Every name taken: the run gives up, and the old file stays.
  WriteBytes(Path("out.tvk"), old_);
  taken.back() = "inject=openat:error=EEXIST:when=2+";
  const RunOutcome full = RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced(taken));
  EXPECT_EQ(full.err, "zandrel: " + Path("out.tvk") + ": File exists" + kNewline);
  EXPECT_EQ(full.status, 1);
  ExpectOldOutputAlone();
}

// The new file is private while it is written, takes the old file's mode once written, and
// is on disk before it takes the old file's name.
TEST_F(ReplaceTest, FlushesTheNewFileAndGivesItsModeLastBeforeTheRename) {
  SKIP_WITHOUT_STRACE();
  fs::permissions(Path("out.tvk"), fs::perms(0644));
  const RunOutcome run =
      RunZandrel({Path("in.sc4"), Path("out.tvk")},
                 Traced({"-e", "trace=openat,write,fchmod,fsync,close,renameat,renameat2"}));
  ASSERT_EQ(run.status, 0);

  const long create = FirstLineWith("O_CREAT|O_EXCL");
  const long write = FirstLineWith(", 4392) = 4392"); // not the banner's
  const long mode = FirstLineWith("fchmod(");
  const long flush = FirstLineWith("fsync(");
  const long rename = FirstLineWith("rename");
  EXPECT_GE(create, 0);
  EXPECT_LT(create, write);
  EXPECT_LT(write, mode);
  EXPECT_LT(mode, flush);
  EXPECT_LT(flush, rename);
  ASSERT_GE(mode, 0);
  EXPECT_NE(LogLines()[static_cast<std::size_t>(mode)].find(", 0644)"), std::string::npos);
}

// The name of the new file in `dir`, or "" while there is none.
std::string NewFileIn(const std::string& dir) {
  for (const std::string& name : NamesIn(dir)) {
    if (IsNewFile(name)) {
      return name;
    }
  }
  return "";
}

// The name of the new file in `dir`, once the run has made it.
std::string NewFileOnceMade(const std::string& dir) {
  for (int wait = 0; wait < 400; ++wait) {
    std::string name = NewFileIn(dir);
    if (!name.empty()) {
      return name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return "";
}

TEST_F(ReplaceTest, IsPrivateWhileItIsWritten) {
  SKIP_WITHOUT_STRACE();
  fs::permissions(Path("out.tvk"), fs::perms(0644));
  const unsigned saved = SetUmask(0);
  // Held in the write of its bytes, the one write to the new file, after the banner's.
  StartedRun started =
      StartZandrel({Path("in.sc4"), Path("out.tvk")},
                   Traced({"-e", "trace=write", "-e", "inject=write:delay_enter=1s:when=2"}));
  SetUmask(saved);
  // Every path waits for the run, so that none outlives the test.
  const std::string name = NewFileOnceMade(dir_);
  EXPECT_FALSE(name.empty());
  if (!name.empty()) {
    EXPECT_EQ(fs::status(Path(name)).permissions() & fs::perms::mask, fs::perms(0600));
  }
  EXPECT_EQ(FinishZandrel(started).status, 0);
  EXPECT_EQ(fs::status(Path("out.tvk")).permissions() & fs::perms::mask, fs::perms(0644));
}

// Whether the process has its ending signals blocked, as it has them only inside the steps
// that make, rename or remove the new file and for the whole of a write in place.
bool BlocksEndingSignals(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) {
      return std::stoull(line.substr(7), nullptr, 16) != 0;
    }
  }
  return false;
}

// Whether the process is inside the write in place of the TVK file's 4392 bytes, the one
// call that blocks with signals blocked and that count as its third argument.
bool HeldInTheWriteInPlace(int pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  std::string fd;
  std::string buffer;
  std::string count;
  call >> number >> fd >> buffer >> count;
  return count == "0x1128" && BlocksEndingSignals(pid);
}

// Waits up to ten seconds for `held` to hold of the process strace runs, and answers its id.
template <typename Held> int AwaitHeld(const StartedRun& started, Held held) {
  for (int wait = 0; wait < 400; ++wait) {
    const int child = TracedChild(started.pid);
    if (child > 0 && held(child)) {
      return child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return -1;
}

// Both programs write through the same steps, each to an output of its own kind.
// cppcheck reads no member through GetParam().
struct Writer {
  // cppcheck-suppress unusedStructMember
  const char* executable;
  // cppcheck-suppress unusedStructMember
  const char* output;
};

class BothProgramsTest : public ReplaceTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(BothProgramsTest, SignalsDuringTheFlushLeaveTheOldOutputAndNoNewFile) {
  SKIP_WITHOUT_STRACE();
  std::vector<SignalRun> runs = StartForEachSignal(
      GetParam().executable, old_,
      [](const std::string& /*dir*/) {
        return std::vector<std::string>{"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=1s"};
      },
      GetParam().output);
  SignalOnceHeld(runs, [](const SignalRun& run, int /*child*/) { return !NewFileIn(run.dir).empty(); });
  for (SignalRun& run : runs) {
    SCOPED_TRACE(std::string(GetParam().executable) + ", signal " + std::to_string(run.signal));
    EXPECT_TRUE(run.sent);
    const RunOutcome outcome = FinishZandrel(run.started);

    EXPECT_EQ(outcome.signal, run.signal); // strace ends itself by the signal that ended the program
    ExpectOldOutputAloneIn(run.dir, old_, GetParam().output);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BothProgramsTest,
                         ::testing::Values(Writer{ZANDREL_EXE, "out.tvk"},
                                           Writer{ZANDREL_PREVIEW_EXE, "out.png"}),
                         [](const ::testing::TestParamInfo<Writer>& program) {
                           return program.index == 0 ? "zandrel" : "zandrel_preview";
                         });

// A run started with the ending signals ignored, as nohup and a shell's background jobs start
// theirs, keeps them ignored while it writes: through a new file, held in its flush, and in
// place, held in the write, where the tracer keeps them pending as nothing else would.
TEST_F(ReplaceTest, SignalsIgnoredAtTheStartStayIgnored) {
  SKIP_WITHOUT_STRACE();
  const std::vector<std::string> inPlace = {"-P", dir_,
                                            "-P", Path("out.tvk"),
                                            "-e", "trace=openat,write",
                                            "-e", kRefuseTheNewFileBesideTheOld,
                                            "-e", "inject=write:delay_enter=1s:when=1"};
  for (const bool newFile : {true, false}) {
    SCOPED_TRACE(newFile ? "through a new file" : "in place");
    WriteBytes(Path("out.tvk"), old_);
    RunOptions options = Traced(
        newFile ? std::vector<std::string>{"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=1s:when=1"}
                : inPlace);
    options.ignoredSignals = EndingSignals();
    StartedRun started = StartZandrel({Path("in.sc4"), Path("out.tvk")}, options);
    const int child = newFile ? (NewFileOnceMade(dir_).empty() ? -1 : TracedChild(started.pid))
                              : AwaitHeld(started, HeldInTheWriteInPlace);
    EXPECT_GT(child, 0);
    for (const int signal : EndingSignals()) {
      EXPECT_TRUE(SendSignal(child > 0 ? child : started.pid, signal)) << signal;
    }
    const RunOutcome run = FinishZandrel(started);

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.tvk"}));
  }
}

// Written in place, as where the directory refuses the new file, the old file is held through
// the write: a signal then puts its old bytes and length back before it ends the run.
TEST_F(ReplaceTest, SignalsDuringTheWriteInPlaceLeaveTheOldOutput) {
  SKIP_WITHOUT_STRACE();
  const Bytes old = Patterned(10000);
  std::vector<SignalRun> runs = StartForEachSignal(ZANDREL_EXE, old, [](const std::string& dir) {
    return std::vector<std::string>{"-P", dir,
                                    "-P", dir + "/out.tvk",
                                    "-e", "trace=openat,write",
                                    "-e", kRefuseTheNewFileBesideTheOld,
                                    "-e", "inject=write:delay_enter=1s:when=1"};
  });
  SignalOnceHeld(runs, [](const SignalRun& /*run*/, int child) { return HeldInTheWriteInPlace(child); });
  for (SignalRun& run : runs) {
    SCOPED_TRACE("signal " + std::to_string(run.signal));
    EXPECT_TRUE(run.sent);
    const RunOutcome outcome = FinishZandrel(run.started);

    EXPECT_EQ(outcome.signal, run.signal);
    ExpectOldOutputAloneIn(run.dir, old);
  }
}

// Whether the process is held on entry to the read of the old file's bytes, as it is kept in
// place (pread64 is call 17 on x86-64; elsewhere this holds of no call, and the test fails).
bool HeldInTheReadOfTheOldBytes(int pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  call >> number;
  return number == "17";
}

// Whether the process is held on entry to a read (call 0 on x86-64) of the file at `path`: a
// read of another file, such as the sanitizers' of the process's own maps as it starts, may be
// under way when it is looked at.
auto HeldInAReadOf(const std::string& path) {
  return [path](int pid) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    std::string fd;
    call >> number >> fd;
    if (number != "0" || fd.empty()) {
      return false;
    }
    std::error_code error;
    const fs::path file = fs::read_symlink(
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(std::stoul(fd, nullptr, 16)), error);
    return !error && fs::equivalent(file, path, error);
  };
}

// An input that grows between its measure and its read is not taken as its first 4128 bytes.
TEST_F(ReplaceTest, RefusesAnInputThatGrewWhileItWasRead) {
  SKIP_WITHOUT_STRACE();
  StartedRun started = StartZandrel(
      {Path("in.sc4"), Path("out.tvk")},
      Traced({"-P", Path("in.sc4"), "-e", "trace=read", "-e", "inject=read:delay_enter=300ms:when=1"}));
  EXPECT_GT(AwaitHeld(started, HeldInAReadOf(Path("in.sc4"))), 0);
  {
    std::ofstream grow(Path("in.sc4"), std::ios::binary | std::ios::app);
    grow << "more";
  }
  const RunOutcome run = FinishZandrel(started);

  EXPECT_EQ(run.out, kBanner + "Unable to read SC4 file " + Path("in.sc4") + kNewline);
  EXPECT_EQ(run.err, "zandrel: " + Path("in.sc4") + ": the file changed while it was read" + kNewline);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
}

// A writer that takes no lock, such as a shell's `>`, may cut the old file shorter between its
// measure and its read: it is kept as it then is, and the write goes on.
TEST_F(ReplaceTest, KeepsAnOldFileThatShrankBeforeItWasRead) {
  SKIP_WITHOUT_STRACE();
  WriteBytes(Path("out.tvk"), Patterned(10000));
  StartedRun started =
      StartZandrel({Path("in.sc4"), Path("out.tvk")},
                   Traced({"-P", dir_, "-P", Path("out.tvk"), "-e", "trace=openat,pread64", "-e",
                           kRefuseTheNewFileBesideTheOld, "-e", "inject=pread64:delay_enter=300ms"}));
  EXPECT_GT(AwaitHeld(started, HeldInTheReadOfTheOldBytes), 0);
  fs::resize_file(Path("out.tvk"), 50);
  const RunOutcome run = FinishZandrel(started);

  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
}

// In place the old file is opened, never created: one that vanished is not made again, and
// that holds whatever the kernel's protected_regular says of O_CREAT.
TEST_F(ReplaceTest, NeverMakesAgainAnOldFileThatVanishedBeforeTheWriteInPlace) {
  SKIP_WITHOUT_STRACE();
  StartedRun started = StartZandrel(
      {Path("in.sc4"), Path("out.tvk")},
      Traced({"-P", dir_, "-e", "trace=openat", "-e", "inject=openat:error=EACCES:delay_exit=3s:when=2"}));
  // Held in the refused creation of the new file, whose steps block the ending signals.
  EXPECT_GT(AwaitHeld(started, BlocksEndingSignals), 0);
  fs::remove(Path("out.tvk"));
  const RunOutcome run = FinishZandrel(started);

  EXPECT_EQ(run.out, kBanner + "Unable to create TVK file " + Path("out.tvk") + kNewline);
  EXPECT_EQ(run.err, "zandrel: " + Path("out.tvk") + ": No such file or directory" + kNewline);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

// After the rename the directory is flushed too, so that the new name is on disk once the
// run reports success: opened for reading, as the descriptor held to name files cannot be.
TEST_F(ReplaceTest, FlushesTheDirectoryAfterTheRename) {
  SKIP_WITHOUT_STRACE();
  ASSERT_EQ(
      RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced({"-e", "trace=openat,fsync,renameat,renameat2"}))
          .status,
      0);
  const std::vector<std::string> lines = LogLines();
  const long rename = FirstLineWith("rename");
  ASSERT_GE(rename, 0);
  const std::regex open(R"re(openat\(\d+, "\.", O_RDONLY\|O_CLOEXEC\|O_DIRECTORY\) = (\d+))re");
  std::smatch match;
  std::size_t line = static_cast<std::size_t>(rename) + 1;
  while (line < lines.size() && !std::regex_search(lines[line], match, open)) {
    ++line;
  }
  ASSERT_LT(line, lines.size());
  const std::regex flush("^fsync\\(" + match[1].str() + R"(\) += 0$)");
  EXPECT_NE(std::find_if(lines.begin() + static_cast<long>(line), lines.end(),
                         [&](const std::string& l) { return std::regex_search(l, flush); }),
            lines.end());
}

// A directory's flush that fails fails the run, though the new file has the name; one whose
// file system flushes no directories is passed over.
TEST_F(ReplaceTest, ReportsAFailedFlushOfTheDirectory) {
  SKIP_WITHOUT_STRACE();
  // The first flush is the new file's, the second the directory's.
  const std::pair<const char*, const char*> cases[] = {{"EIO", "Input/output error"}, {"EINVAL", nullptr}};
  for (const auto& [error, reason] : cases) {
    SCOPED_TRACE(error);
    WriteBytes(Path("out.tvk"), old_);
    const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.tvk")},
                                      Traced({"-e", std::string("inject=fsync:error=") + error + ":when=2"}));
    if (reason != nullptr) {
      EXPECT_EQ(run.out, kBanner + "Unable to write TVK file " + Path("out.tvk") + kNewline);
      EXPECT_EQ(run.err, "zandrel: " + Path("out.tvk") + ": " + reason + kNewline);
      EXPECT_EQ(run.status, 1);
    } else {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 0);
    }
    EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.tvk"}));
  }
}

TEST_F(ReplaceTest, FailsAWriteOverASizeLimitEvenWhereItsSignalWouldEndTheRun) {
  SKIP_WITHOUT_POSIX("file size limits");
  RunOptions options;
  options.fileSizeLimit = 2100;
  options.ignoreFileSizeSignal = false;
  const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.tvk")}, options);
  EXPECT_EQ(run.out, kBanner + "Unable to write TVK file " + Path("out.tvk") + kNewline);
  EXPECT_EQ(run.err, "zandrel: " + Path("out.tvk") + ": File too large" + kNewline);
  EXPECT_EQ(run.status, 1);
  ExpectOldOutputAlone();
}

// The new file's name is short and relative to the directory, so any output whose own name
// can be opened can be replaced.
TEST_F(ReplaceTest, ReplacesAnOutputWhosePathIsNearTheLongestThereIs) {
  SKIP_WITHOUT_POSIX("paths of 4000 characters");
  // A short name at the end of a path of 4094 characters, the longest the system takes.
  const std::string name = "o.tvk";
  std::string deep = dir_;
  while (deep.size() < 3800) {
    deep += "/" + std::string(200, 'd');
  }
  deep += "/" + std::string(4094 - deep.size() - 2 - name.size(), 'e');
  ASSERT_TRUE(fs::create_directories(deep));
  const std::string output = deep + "/" + name;
  ASSERT_EQ(output.size(), 4094u);
  WriteBytes(output, old_);
  fs::create_hard_link(output, Path("other-name"));
  ASSERT_EQ(fs::hard_link_count(output), 2u);

  const RunOutcome run = RunZandrel({Path("in.sc4"), output});

  EXPECT_EQ(run.out, kBanner);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(output), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(fs::hard_link_count(output), 1u);     // a new file took the name...
  EXPECT_EQ(ReadBytes(Path("other-name")), old_); // ...and the old one is untouched
  EXPECT_EQ(NamesIn(deep).size(), 1u);
}

// The old file is read to tell its kind, but never opened for writing, which file watchers
// would take for a write.
TEST_F(ReplaceTest, NeverOpensTheOldFileForWritingToLearnWhetherItMayBeWritten) {
  SKIP_WITHOUT_STRACE();
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("out.tvk")}, Traced({"-e", "trace=open,openat,creat"})).status,
            0);
  std::size_t opened = 0;
  for (const std::string& line : LogLines()) {
    if (line.find("/out.tvk\"") != std::string::npos) {
      ++opened;
      EXPECT_NE(line.find("O_RDONLY"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(opened, 1u);
}

// Where the directory takes no new file, each run writes the old file in place, holding it
// from the read of its old bytes to the flush of the new: runs at once onto one picture, each
// drawing it at another size, leave one run's whole picture however they meet. The rounds
// race in three tests side by side.
class RacingReplaceTest : public ReplaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(RacingReplaceTest, RacingWritersInPlaceLeaveOneWholePicture) {
  SKIP_WITHOUT_POSIX("runs as another user in a directory it may not write");
  if (!IsRoot()) {
    GTEST_SKIP() << "needs root to run as another user";
  }
  constexpr int kRuns = 100;
  constexpr int kRounds = 10; // of each of the three tests
  constexpr int kScales = 4;
  ASSERT_TRUE(fs::create_directory(Path("bin")));
  fs::copy_file(ZANDREL_PREVIEW_EXE, Path("bin/zandrel-preview"));
  std::vector<Bytes> pictures;
  RunOptions preview;
  preview.executable = ZANDREL_PREVIEW_EXE;
  for (int scale = 1; scale <= kScales; ++scale) {
    const std::string name = "scale" + std::to_string(scale) + ".png";
    ASSERT_EQ(RunZandrel({"--scale", std::to_string(scale), Path("in.sc4"), Path(name)}, preview).status, 0);
    pictures.push_back(ReadBytes(Path(name)));
  }
  ASSERT_TRUE(fs::create_directory(Path("ro")));
  RunOptions options;
  options.executable = Path("bin/zandrel-preview");
  options.unprivileged = true;
  int whole = 0;
  for (int round = 0; round < kRounds; ++round) {
    WriteBytes(Path("ro/out.png"), old_);
    ASSERT_TRUE(SetOwner(Path("ro/out.png"), UnprivilegedOwner()));
    std::vector<StartedRun> started;
    started.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
      started.push_back(StartZandrel(
          {"--scale", std::to_string(1 + i % kScales), Path("in.sc4"), Path("ro/out.png")}, options));
    }
    bool succeeded = true;
    for (StartedRun& run : started) {
      const RunOutcome outcome = FinishZandrel(run);
      EXPECT_EQ(outcome.err, "");
      succeeded = succeeded && outcome.status == 0;
    }
    const Bytes out = ReadBytes(Path("ro/out.png"));
    whole += succeeded && std::find(pictures.begin(), pictures.end(), out) != pictures.end() ? 1 : 0;
  }
  EXPECT_EQ(whole, kRounds);
  EXPECT_EQ(NamesIn(Path("ro")), std::vector<std::string>{"out.png"});
}

INSTANTIATE_TEST_SUITE_P(Rounds, RacingReplaceTest, ::testing::Range(0, 3));

// A link to nothing as the output is refused, as cp refuses it, and its target is not made.
TEST_F(ReplaceTest, RefusesToWriteThroughADanglingLink) {
  SKIP_WITHOUT_POSIX("symbolic links, which Windows programs do not follow");
  fs::create_symlink("gone.tvk", Path("link.tvk"));
  const RunOutcome run = RunZandrel({Path("in.sc4"), Path("link.tvk")});
  EXPECT_EQ(run.out, kBanner + "Unable to create TVK file " + Path("link.tvk") + kNewline);
  EXPECT_EQ(run.err, "zandrel: " + Path("link.tvk") + ": not writing through dangling symlink" + kNewline);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "link.tvk", "out.tvk"}));
}

// Twenty runs at once onto one output, as make -j may start them.
TEST_F(ReplaceTest, ManyRunsOntoOneOutputLeaveOneWholeFile) {
  constexpr int kRuns = 20;
  std::vector<Bytes> tvks;
  std::vector<std::string> names = {"out.tvk"};
  for (int i = 0; i < kRuns; ++i) {
    Bytes sc4 = SampleSc4();
    sc4[100] = static_cast<std::uint8_t>(i);
    const std::string name = "in" + std::to_string(100 + i) + ".sc4";
    WriteBytes(Path(name), sc4);
    tvks.push_back(ExpectedTvk(sc4));
    names.push_back(name);
  }
  std::vector<RunOutcome> runs(kRuns);
  std::vector<std::thread> threads;
  threads.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    threads.emplace_back([&, i] {
      runs[static_cast<std::size_t>(i)] =
          RunZandrel({Path("in" + std::to_string(100 + i) + ".sc4"), Path("out.tvk")});
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  for (const RunOutcome& run : runs) {
    EXPECT_EQ(run.status, 0) << run.out << run.err;
  }
  const Bytes out = ReadBytes(Path("out.tvk"));
  EXPECT_NE(std::find(tvks.begin(), tvks.end(), out), tvks.end());
  names.emplace_back("in.sc4");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(dir_), names);
}

} // namespace
