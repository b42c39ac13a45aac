#include "platform/file_system.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "posix_host.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

fs::perms ModeOf(const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; }

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

class WriteFileSafelyTest : public FileTest {
protected:
  WriteResult Write(const std::string& path) {
    return WriteFileSafely(path.c_str(), bytes_.data(), bytes_.size(), fault_);
  }

  const Bytes bytes_ = SampleSc4(); // what every write here writes
  FileFault fault_;
};

TEST_F(WriteFileSafelyTest, ReplacesALongerFileEntirely) {
  WriteBytes(Path("out.tvk"), Bytes(10000, 0xEE));

  ASSERT_EQ(Write(Path("out.tvk")), WriteResult::Written);

  EXPECT_EQ(ReadBytes(Path("out.tvk")), bytes_);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
}

TEST_F(WriteFileSafelyTest, KeepsThePermissionsOfAReplacedFile) {
  SKIP_WITHOUT_POSIX("file modes");
  for (const unsigned mode : {0600u, 0640u, 0754u}) {
    WriteBytes(Path("out.tvk"), Bytes(10000, 0xEE));
    fs::permissions(Path("out.tvk"), fs::perms(mode));

    ASSERT_EQ(Write(Path("out.tvk")), WriteResult::Written);

    EXPECT_EQ(ReadBytes(Path("out.tvk")), bytes_);
    EXPECT_EQ(ModeOf(Path("out.tvk")), fs::perms(mode));
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
  }
}

TEST_F(WriteFileSafelyTest, LeavesAReadOnlyFileAlone) {
  WriteBytes(Path("out.tvk"), old_);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Path("out.tvk"), readOnly);
  if (std::FILE* probe = std::fopen(Path("out.tvk").c_str(), "ab")) {
    std::fclose(probe);
    // cli_tests covers the case on POSIX hosts as an ordinary user.
    GTEST_SKIP() << "this user may write read-only files (root, or wine run by root)";
  }

  EXPECT_EQ(Write(Path("out.tvk")), WriteResult::CannotCreate);

  fs::permissions(Path("out.tvk"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
}

TEST_F(WriteFileSafelyTest, KeepsTheOwnerOfAReplacedFile) {
  SKIP_WITHOUT_POSIX("file owners");
  if (!IsRoot()) {
    GTEST_SKIP() << "needs root to give the file to another user";
  }
  WriteBytes(Path("out.tvk"), Bytes(10, 0xEE));
  ASSERT_TRUE(SetOwner(Path("out.tvk"), {1, 1}));
  fs::permissions(Path("out.tvk"), fs::perms(04750));

  ASSERT_EQ(Write(Path("out.tvk")), WriteResult::Written);

  EXPECT_EQ(OwnerOf(Path("out.tvk")).uid, 1u);
  EXPECT_EQ(OwnerOf(Path("out.tvk")).gid, 1u);
  EXPECT_EQ(ModeOf(Path("out.tvk")), fs::perms(04750));
}

#ifndef _WIN32
extern "C" void IgnoreSignal(int /*signal*/) {}

// The ending signals, and SIGXFSZ, which the write takes over while it runs, with what the
// caller had: a handler of its own, ignored, the default, and blocked or not.
TEST_F(WriteFileSafelyTest, GivesTheSignalsTheirOldActionsBack) {
  std::vector<int> signals = EndingSignals();
  signals.push_back(SIGXFSZ);
  std::vector<struct sigaction> saved(signals.size());
  sigset_t mask;
  sigemptyset(&mask);
  for (std::size_t i = 0; i < signals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = i % 3 == 0 ? IgnoreSignal : i % 3 == 1 ? SIG_IGN : SIG_DFL;
    sigaction(signals[i], &action, &saved[i]);
    if (i % 2 == 0) {
      sigaddset(&mask, signals[i]);
    }
  }
  sigaddset(&mask, SIGWINCH); // one the write has no business with
  sigset_t savedMask;
  sigprocmask(SIG_SETMASK, &mask, &savedMask);
  WriteBytes(Path("out.tvk"), old_);

  const WriteResult replaced = Write(Path("out.tvk"));
  const WriteResult direct = Write(kNullDevice);

  sigset_t after;
  sigprocmask(SIG_SETMASK, &savedMask, &after);
  for (std::size_t i = 0; i < signals.size(); ++i) {
    struct sigaction action {};
    sigaction(signals[i], &saved[i], &action);
    EXPECT_EQ(action.sa_handler, i % 3 == 0 ? IgnoreSignal : i % 3 == 1 ? SIG_IGN : SIG_DFL) << signals[i];
    EXPECT_EQ(sigismember(&after, signals[i]), i % 2 == 0 ? 1 : 0) << signals[i];
  }
  EXPECT_EQ(sigismember(&after, SIGWINCH), 1);
  EXPECT_EQ(replaced, WriteResult::Written);
  EXPECT_EQ(direct, WriteResult::Written);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), bytes_);
}
#endif

TEST_F(WriteFileSafelyTest, GivesANewFileTheModeOfTheUmask) {
  SKIP_WITHOUT_POSIX("the umask");
  const unsigned saved = SetUmask(027);
  const WriteResult result = Write(Path("out.tvk"));
  SetUmask(saved);

  ASSERT_EQ(result, WriteResult::Written);
  EXPECT_EQ(ModeOf(Path("out.tvk")), fs::perms(0640));
}

struct Link {
  std::string name;
  std::string target; // "@" stands for the test's directory
};

struct LinkCase {
  const char* name;
  std::vector<Link> links; // the first is the one written to
  const char* target;      // the file that ends up holding the bytes
};

TEST_F(WriteFileSafelyTest, ReplacesTheTargetOfASymbolicLinkAndRefusesALinkToNothing) {
  SKIP_WITHOUT_POSIX("symbolic links, which Windows programs do not follow");
  ASSERT_TRUE(fs::create_directory(Path("sub")));
  const LinkCase cases[] = {
      {"relative", {{"out.tvk", "sub/real.tvk"}}, "sub/real.tvk"},
      {"relative from a subdirectory", {{"sub/out.tvk", "real.tvk"}}, "sub/real.tvk"},
      {"absolute", {{"out.tvk", "@/sub/real.tvk"}}, "sub/real.tvk"},
      {"chain", {{"out.tvk", "sub/middle.tvk"}, {"sub/middle.tvk", "../real.tvk"}}, "real.tvk"},
  };
  for (const LinkCase& c : cases) {
    for (const bool targetExists : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (targetExists ? ", target exists" : ", dangling"));
      for (const Link& link : c.links) {
        const std::string target = link.target[0] == '@' ? dir_ + link.target.substr(1) : link.target;
        fs::create_symlink(target, Path(link.name));
      }
      if (targetExists) {
        WriteBytes(Path(c.target), Bytes(5000, 0xEE));
      }

      // A link to nothing is refused, as cp refuses it, rather than make its target.
      FileFault fault;
      ASSERT_EQ(WriteFileSafely(Path(c.links.front().name).c_str(), bytes_.data(), bytes_.size(), fault),
                targetExists ? WriteResult::Written : WriteResult::CannotCreate);

      for (const Link& link : c.links) {
        EXPECT_TRUE(IsLink(Path(link.name))) << link.name;
      }
      if (targetExists) {
        EXPECT_EQ(ReadBytes(Path(c.target)), bytes_);
      } else {
        EXPECT_EQ(fault.error, 0);
        EXPECT_EQ(fault.trouble, FileTrouble::DanglingLink);
      }
      const std::size_t files = NamesIn(dir_).size() + NamesIn(Path("sub")).size();
      // The links, sub and any target: no temporary file.
      EXPECT_EQ(files, c.links.size() + (targetExists ? 2 : 1));

      for (const Link& link : c.links) {
        fs::remove(Path(link.name));
      }
      fs::remove(Path(c.target));
    }
  }
}

// Where the directory is sticky and anyone may write it, as /tmp, a link is followed only as
// the kernel's protected_symlinks rule follows it: where it is the user's or the directory's
// owner's. Root counts as any user here.
TEST_F(WriteFileSafelyTest, FollowsALinkInAStickyDirectoryOnlyWhereTheKernelWould) {
  SKIP_WITHOUT_POSIX("file owners and sticky directories");
  if (!IsRoot()) {
    GTEST_SKIP() << "needs root to give links to other users";
  }
  constexpr unsigned kDirectoryOwner = 2;
  constexpr unsigned kOtherUser = 1;
  struct Case {
    unsigned mode;      // of the directory
    unsigned linkOwner; // the user that owns the link
    bool followed;
  };
  const Case cases[] = {
      {01777, 0, true},          {01777, kDirectoryOwner, true}, {01777, kOtherUser, false},
      {00777, kOtherUser, true}, {01775, kOtherUser, true},
  };
  ASSERT_TRUE(fs::create_directory(Path("shared")));
  ASSERT_TRUE(SetOwner(Path("shared"), {kDirectoryOwner, kDirectoryOwner}));
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", link of user " + std::to_string(c.linkOwner));
    fs::permissions(Path("shared"), fs::perms(c.mode));
    WriteBytes(Path("target.tvk"), old_);
    fs::create_symlink(Path("target.tvk"), Path("shared/out.tvk"));
    ASSERT_TRUE(SetLinkOwner(Path("shared/out.tvk"), {c.linkOwner, c.linkOwner}));

    FileFault fault;
    EXPECT_EQ(WriteFileSafely(Path("shared/out.tvk").c_str(), bytes_.data(), bytes_.size(), fault),
              c.followed ? WriteResult::Written : WriteResult::CannotCreate);

    EXPECT_EQ(fault.error, c.followed ? 0 : EACCES);
    EXPECT_EQ(ReadBytes(Path("target.tvk")), c.followed ? bytes_ : old_);
    EXPECT_TRUE(IsLink(Path("shared/out.tvk")));
    fs::remove(Path("shared/out.tvk"));
  }
}

TEST_F(WriteFileSafelyTest, WritesADeviceDirectly) {
  EXPECT_EQ(Write(kNullDevice), WriteResult::Written);
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(Write("/dev/full"), WriteResult::CannotWrite);
  }
}

TEST_F(WriteFileSafelyTest, WritesAFifoDirectly) {
  SKIP_WITHOUT_POSIX("FIFOs");
  ASSERT_TRUE(MakeFifo(Path("pipe")));
  Bytes received;
  std::thread reader([&] { received = ReadBytes(Path("pipe")); });

  const WriteResult result = Write(Path("pipe"));
  reader.join();

  EXPECT_EQ(result, WriteResult::Written);
  EXPECT_EQ(received, bytes_);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"pipe"});
}

TEST_F(WriteFileSafelyTest, CannotCreateWhereNoFileCanBe) {
  ASSERT_TRUE(fs::create_directory(Path("dir")));
  // The empty name and the overlong one stand in the current directory, where a new file
  // beside them can be made but not renamed to them.
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  for (const std::string& path : {Path("missing/out.tvk"), Path("dir"), Path("dir/"), Path("missing/"),
                                  std::string(), std::string(300, 'x')}) {
    EXPECT_EQ(Write(path), WriteResult::CannotCreate) << path;
  }
  fs::current_path(saved);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"dir"});
  EXPECT_TRUE(NamesIn(Path("dir")).empty());
}

TEST_F(WriteFileSafelyTest, CannotCreateThroughALoopOfLinks) {
  SKIP_WITHOUT_POSIX("symbolic links");
  fs::create_symlink("loop-b", Path("loop-a"));
  fs::create_symlink("loop-a", Path("loop-b"));

  EXPECT_EQ(Write(Path("loop-a")), WriteResult::CannotCreate);

  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"loop-a", "loop-b"}));
  EXPECT_TRUE(IsLink(Path("loop-a")));
  EXPECT_TRUE(IsLink(Path("loop-b")));
}

// Several outputs of one run: every one written, or none created or changed.
class WriteFilesTogetherTest : public WriteFileSafelyTest {
protected:
  WriteResult WriteAll(const std::vector<std::string>& paths, std::size_t& failed) {
    std::vector<OutputFile> outputs;
    outputs.reserve(paths.size());
    for (const std::string& path : paths) {
      outputs.push_back({path.c_str(), bytes_.data(), bytes_.size()});
    }
    return WriteFilesTogether(outputs.data(), outputs.size(), failed, fault_);
  }
};

TEST_F(WriteFilesTogetherTest, WritesEveryOutput) {
  WriteBytes(Path("old.tvk"), Bytes(10000, 0xEE));
  std::size_t failed = 9;

  ASSERT_EQ(WriteAll({Path("new.sc4"), Path("old.tvk"), kNullDevice}, failed), WriteResult::Written);

  EXPECT_EQ(ReadBytes(Path("new.sc4")), bytes_);
  EXPECT_EQ(ReadBytes(Path("old.tvk")), bytes_);
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"new.sc4", "old.tvk"}));
}

TEST_F(WriteFilesTogetherTest, WritesNoneWhereOneCannotBeWritten) {
  ASSERT_TRUE(fs::create_directory(Path("dir")));
  const Bytes old(100, 0xEE);
  struct Case {
    const char* bad; // the output that cannot be written, among the others
    std::size_t at;
  };
  const Case cases[] = {{"missing/out.tvk", 0}, {"dir", 1}, {"missing/out.tvk", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    WriteBytes(Path("old.sc4"), old);
    std::vector<std::string> paths = {Path("new.sc4"), Path("old.sc4")};
    paths.insert(paths.begin() + static_cast<std::ptrdiff_t>(c.at), Path(c.bad));
    std::size_t failed = 9;

    EXPECT_EQ(WriteAll(paths, failed), WriteResult::CannotCreate);

    EXPECT_EQ(failed, c.at);
    EXPECT_EQ(ReadBytes(Path("old.sc4")), old);
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"dir", "old.sc4"}));
    EXPECT_TRUE(NamesIn(Path("dir")).empty());
  }
}

// A FIFO's reader may act on what it gets at once, so every file renamed into place is there
// before the first byte goes into the FIFO.
TEST_F(WriteFilesTogetherTest, RenamesEveryNewFileBeforeWritingAFifo) {
  SKIP_WITHOUT_POSIX("FIFOs");
  ASSERT_TRUE(MakeFifo(Path("pipe")));
  WriteBytes(Path("old.sc4"), Bytes(100, 0xEE));
  // More than a pipe holds, so the write waits for the reader, which looks at old.sc4 first.
  const Bytes large(std::size_t{1} << 20u, 0x5A);
  Bytes seen;
  Bytes received;
  std::thread reader([&] {
    std::ifstream in(Path("pipe"), std::ios::binary);
    const int first = in.get();
    seen = ReadBytes(Path("old.sc4"));
    received.push_back(static_cast<std::uint8_t>(first));
    received.insert(received.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  const std::string pipe = Path("pipe");
  const std::string old = Path("old.sc4");
  const OutputFile outputs[] = {{pipe.c_str(), large.data(), large.size()},
                                {old.c_str(), bytes_.data(), bytes_.size()}};
  std::size_t failed = 9;

  const WriteResult result = WriteFilesTogether(outputs, 2, failed, fault_);
  reader.join();

  EXPECT_EQ(result, WriteResult::Written);
  EXPECT_EQ(seen, bytes_);
  EXPECT_EQ(received, large);
}

TEST_F(WriteFilesTogetherTest, RefusesMoreOutputsThanItHolds) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i <= kMaxOutputsAtOnce; ++i) {
    paths.push_back(Path("out" + std::to_string(i) + ".sc4"));
  }
  std::size_t failed = 9;

  EXPECT_EQ(WriteAll(paths, failed), WriteResult::CannotCreate);

  EXPECT_TRUE(NamesIn(dir_).empty());
}

// Only a regular file that a new one would take the place of is looked at for its kind; what
// is written where it stands, or through a descriptor, is not.
TEST_F(WriteFileSafelyTest, TellsWhatWouldBeReplaced) {
  WriteBytes(Path("there.png"), old_);
  ASSERT_TRUE(fs::create_directory(Path("sub")));
  std::vector<std::pair<std::string, bool>> cases = {
      {Path("there.png"), true}, {Path("missing.png"), false}, {Path("sub"), false}, {kNullDevice, false}};
#ifndef _WIN32
  ASSERT_TRUE(MakeFifo(Path("pipe")));
  fs::create_symlink("there.png", Path("link.png"));
  cases.insert(cases.end(), {{Path("pipe"), false}, {Path("link.png"), true}, {"/dev/fd/0", false}});
#endif
  for (const auto& [path, replaced] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReplacesAFile(path.c_str()), replaced);
  }
}

// Two outputs are one file where one name in one directory is reached either way, whether the
// file is there yet or not.
TEST_F(WriteFileSafelyTest, TellsTwoSpellingsOfOneOutput) {
  ASSERT_TRUE(fs::create_directory(Path("sub")));
  WriteBytes(Path("there.png"), old_);
  struct Case {
    std::string first;
    std::string second;
    bool one;
  };
  std::vector<Case> cases = {
      {Path("x.png"), dir_ + "/./x.png", true},
      {Path("x.png"), Path("sub/../x.png"), true},
      {Path("there.png"), dir_ + "/./there.png", true},
      {Path("x.png"), Path("y.png"), false},
      {Path("x.png"), Path("sub/x.png"), false},
      {Path("x.png"), Path("nodir/x.png"), false},
#ifdef _WIN32
      {Path("x.png"), Path("X.PNG"), true}, // one name to the system in any case
      {Path("x.png"), dir_ + "\\x.png", true},
#else
      {Path("x.png"), Path("X.PNG"), false},
#endif
  };
#ifndef _WIN32
  fs::create_directory_symlink("sub", Path("linked"));
  fs::create_symlink("there.png", Path("link.png"));
  cases.push_back({Path("linked/x.png"), Path("sub/x.png"), true});
  cases.push_back({Path("link.png"), Path("there.png"), true});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.second);
    EXPECT_EQ(AreOneOutput(c.first.c_str(), c.second.c_str()), c.one);
    EXPECT_EQ(AreOneOutput(c.second.c_str(), c.first.c_str()), c.one);
  }
}

} // namespace
