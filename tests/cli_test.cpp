#include <filesystem>
#include <fstream>

#include "posix_host.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class CliTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("in.sc4"), SampleSc4());
  }

  // Expects the banner and then the line `message`, the line "zandrel: PATH: REASON" on
  // standard error, and status 1.
  static void ExpectFailure(const RunOutcome& run, const std::string& message, const std::string& path,
                            const std::string& reason) {
    EXPECT_EQ(run.out, kBanner + message + kNewline);
    EXPECT_EQ(run.err, "zandrel: " + path + ": " + reason + kNewline);
    EXPECT_EQ(run.status, 1);
  }

  // Expects the banner and then `more`, nothing on standard error, and status 0.
  // The usage line alone: nothing on standard error.
  static void ExpectUsage(const RunOutcome& run) {
    EXPECT_EQ(run.out, kBanner + "Command syntax is: Zandrel Infile.sc4 Outfile.tvk" + kNewline);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
  }

  static void ExpectSuccess(const RunOutcome& run, const std::string& more = "") {
    EXPECT_EQ(run.out, kBanner + more);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }

  bool Exists(const std::string& name) const { return fs::exists(Path(name)); }
};

TEST_F(CliTest, ShowsUsageWithFewerThanTwoPaths) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {Path("in.sc4")}}) {
    ExpectUsage(RunZandrel(args));
  }
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(CliTest, AnswersHelpAndVersionAsTheOnlyArgument) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    const RunOutcome run = RunZandrel({help});
    const std::string start = kBanner + "Command syntax is: Zandrel Infile.sc4 Outfile.tvk" + kNewline;
    EXPECT_EQ(run.out.substr(0, start.size()), start);
    EXPECT_NE(run.out.find("--version  print the version" + kNewline), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.size() - MoreHelpLine("zandrel").size()), MoreHelpLine("zandrel"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
  ExpectSuccess(RunZandrel({"--version"}), "zandrel " ZANDREL_VERSION + kNewline);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

// Anything else alone, or with a second path, is taken as before.
TEST_F(CliTest, TakesOtherArgumentsAsPaths) {
  for (const char* arg : {"--HELP", "-help", "--help=1", "-H", "-v", "-V", "--versions", "--", "-"}) {
    ExpectUsage(RunZandrel({arg}));
  }
  for (const char* arg : {"--help", "-h", "--version"}) {
    ExpectFailure(RunZandrel({arg, Path("out.tvk")}), std::string("Unable to open SC4 file ") + arg, arg,
                  "No such file or directory");
  }
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(CliTest, ConvertsATileSet) {
  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("out.tvk")}));
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));

  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("again.tvk")}));
  EXPECT_EQ(ReadBytes(Path("again.tvk")), ReadBytes(Path("out.tvk")));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"again.tvk", "in.sc4", "out.tvk"}));
}

// The sample pair in tests/data is also what the installed program is checked against.
TEST_F(CliTest, ConvertsTheSampleByteForByte) {
  const std::string sample = std::string(ZANDREL_SAMPLES) + "/sample";
  ASSERT_EQ(ReadBytes(sample + ".tvk"), ExpectedTvk(ReadBytes(sample + ".sc4")));

  ExpectSuccess(RunZandrel({sample + ".sc4", Path("sample.tvk")}));
  EXPECT_EQ(ReadBytes(Path("sample.tvk")), ReadBytes(sample + ".tvk"));
}

TEST_F(CliTest, ReplacesALongerOutputEntirely) {
  WriteBytes(Path("out.tvk"), Bytes(10000, 0xEE));
  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("out.tvk")}));
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.tvk"}));
}

TEST_F(CliTest, TakesPathsWithSpaces) {
  WriteBytes(Path("my tiles.sc4"), SampleSc4());
  ExpectSuccess(RunZandrel({Path("my tiles.sc4"), Path("my tiles.tvk")}));
  EXPECT_EQ(ReadBytes(Path("my tiles.tvk")), ExpectedTvk(SampleSc4()));
}

// Tile sets are drawn in Japan and well beyond any one code page.
TEST_F(CliTest, TakesNamesInAnyScript) {
  for (const std::string name : {"タイル", "плитки", "Éléphant à café ñ"}) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name + ".sc4"), SampleSc4());
    ExpectSuccess(RunZandrel({Path(name + ".sc4"), Path(name + ".tvk")}));
    EXPECT_EQ(ReadBytes(Path(name + ".tvk")), ExpectedTvk(SampleSc4()));
    // The name comes back as it was given.
    const std::string missing = Path(name + " missing.sc4");
    ExpectFailure(RunZandrel({missing, Path("out.tvk")}), "Unable to open SC4 file " + missing, missing,
                  "No such file or directory");
  }
}

// Longer than the 260 characters that old Windows calls take.
TEST_F(CliTest, TakesPathsOfAnyLength) {
  std::string deep = dir_;
  while (deep.size() < 300) {
    deep += "/" + std::string(60, 'd');
  }
  fs::create_directories(fs::u8path(deep));
  WriteBytes(deep + "/in.sc4", SampleSc4());
  for (int run = 0; run < 2; ++run) { // a new output, then one replaced
    ExpectSuccess(RunZandrel({deep + "/in.sc4", deep + "/タイル.tvk"}));
  }
  EXPECT_EQ(ReadBytes(deep + "/タイル.tvk"), ExpectedTvk(SampleSc4()));
#ifndef _WIN32 // MinGW's directory listing stops at 260 characters
  EXPECT_EQ(NamesIn(deep), (std::vector<std::string>{"in.sc4", "タイル.tvk"}));
#endif
}

TEST_F(CliTest, IgnoresArgumentsPastTheSecond) {
  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("out.tvk"), Path("third"), "--help"}));
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_FALSE(Exists("third"));
}

TEST_F(CliTest, ReplacesTheInputWhenBothPathsAreTheSame) {
  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("in.sc4")}));
  EXPECT_EQ(ReadBytes(Path("in.sc4")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(CliTest, ReportsAnInputThatCannotBeOpened) {
  WriteBytes(Path("out.tvk"), old_);
  for (const char* output : {"out.tvk", "new.tvk"}) {
    ExpectFailure(RunZandrel({Path("missing.sc4"), Path(output)}),
                  "Unable to open SC4 file " + Path("missing.sc4"), Path("missing.sc4"),
                  "No such file or directory");
  }
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
  EXPECT_FALSE(Exists("new.tvk"));
}

// A directory opens on POSIX systems, and is then no file of 4128 bytes, as it always was.
TEST_F(CliTest, ReportsADirectoryGivenAsTheInput) {
  ASSERT_TRUE(fs::create_directory(Path("dir.sc4")));
  const RunOutcome run = RunZandrel({Path("dir.sc4"), Path("out.tvk")});
  if (kDirectoriesOpen) {
    ExpectFailure(run, "Input file is not a SC4 file.", Path("dir.sc4"),
                  "its size cannot be measured (Is a directory); an SC4 file has exactly 4128 bytes");
  } else {
    ExpectFailure(run, "Unable to open SC4 file " + Path("dir.sc4"), Path("dir.sc4"), "Permission denied");
  }
  EXPECT_FALSE(Exists("out.tvk"));
}

TEST_F(CliTest, RejectsAnInputOfAnyOtherSize) {
  for (const std::size_t size : {0u, 4127u, 4129u}) {
    WriteBytes(Path("odd.sc4"), Bytes(size, 0x42));
    WriteBytes(Path("out.tvk"), old_);
    const std::string reason = std::to_string(size) + " bytes; an SC4 file has exactly 4128";
    ExpectFailure(RunZandrel({Path("odd.sc4"), Path("out.tvk")}), "Input file is not a SC4 file.",
                  Path("odd.sc4"), reason);
    ExpectFailure(RunZandrel({Path("odd.sc4"), Path("new.tvk")}), "Input file is not a SC4 file.",
                  Path("odd.sc4"), reason);
    EXPECT_EQ(ReadBytes(Path("out.tvk")), old_) << size;
    EXPECT_FALSE(Exists("new.tvk")) << size;
  }
}

// Past 2 GiB a 32-bit measure fails, and past 4 GiB it wraps round to a size that fits.
TEST_F(CliTest, RejectsAnInputOfMoreThan4GiBWithItsSize) {
  for (const std::uint64_t size : {(std::uint64_t{3} << 30), (std::uint64_t{4} << 30) + 4128}) {
    WriteSparseFile(Path("big.sc4"), size);
    ExpectFailure(RunZandrel({Path("big.sc4"), Path("out.tvk")}), "Input file is not a SC4 file.",
                  Path("big.sc4"), std::to_string(size) + " bytes; an SC4 file has exactly 4128");
    EXPECT_FALSE(Exists("out.tvk"));
  }
}

TEST_F(CliTest, RejectsAnInputWhoseSizeCannotBeMeasured) {
  SKIP_WITHOUT_POSIX("reads a pipe through /dev/stdin");
  RunOptions options;
  options.wrapper = {"sh", "-c", R"(head -c 4128 /dev/zero | "$0" "$@")"};
  WriteBytes(Path("out.tvk"), old_);
  ExpectFailure(RunZandrel({"/dev/stdin", Path("out.tvk")}, options), "Input file is not a SC4 file.",
                "/dev/stdin",
                "its size cannot be measured (Illegal seek); an SC4 file has exactly 4128 bytes");
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
  // A device seeks to an end that is no size.
  ExpectFailure(RunZandrel({"/dev/zero", Path("out.tvk")}), "Input file is not a SC4 file.", "/dev/zero",
                "its size cannot be measured (Illegal seek); an SC4 file has exactly 4128 bytes");
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
}

TEST_F(CliTest, PrintsPercentSignsInPathsLiterally) {
  ExpectFailure(RunZandrel({Path("%s%d%n%%.sc4"), Path("out.tvk")}),
                "Unable to open SC4 file " + Path("%s%d%n%%.sc4"), Path("%s%d%n%%.sc4"),
                "No such file or directory");
  ExpectFailure(RunZandrel({Path("in.sc4"), Path("no%s/%d%n.tvk")}),
                "Unable to create TVK file " + Path("no%s/%d%n.tvk"), Path("no%s/%d%n.tvk"),
                "No such file or directory");
}

// A name may hold what a terminal acts on; it is shown quoted as a POSIX shell reads it back.
TEST_F(CliTest, QuotesPathsThatHoldControlCharacters) {
  SKIP_WITHOUT_POSIX("names files with control characters, which Windows refuses");
  ASSERT_EQ(dir_.find_first_of("'\\"), std::string::npos) << "the test directory's name would need quoting";
  // DIR stands for the test's directory.
  const std::pair<std::string, std::string> cases[] = {
      {"new\nline.sc4", "'DIR/new'$'\\n''line.sc4'"},
      {"\x1b[31mred.sc4", "'DIR/'$'\\033''[31mred.sc4'"},
      {"it's\t\r.sc4", R"('DIR/it'\''s'$'\t\r''.sc4')"},
  };
  for (const auto& [name, quoted] : cases) {
    SCOPED_TRACE(quoted);
    const std::string shown = quoted.substr(0, 1) + dir_ + quoted.substr(4);
    ExpectFailure(RunZandrel({Path(name), Path("out.tvk")}), "Unable to open SC4 file " + shown, shown,
                  "No such file or directory");
  }
}

// The second of two tile sets is not lost to "zandrel *.sc4": an SC4 file is replaced only
// where it is the input, converted in place.
TEST_F(CliTest, RefusesToReplaceAnotherSc4File) {
  WriteBytes(Path("other.sc4"), Bytes(4128, 0x22));
  WriteBytes(Path("tiles"), Bytes(4128, 0x11));
  for (const char* output : {"other.sc4", "tiles"}) {
    SCOPED_TRACE(output);
    const Bytes before = ReadBytes(Path(output));
    ExpectFailure(RunZandrel({Path("in.sc4"), Path(output)}), "Unable to create TVK file " + Path(output),
                  Path(output), "is an SC4 tile set, not a TVK file; remove it first to replace it");
    EXPECT_EQ(ReadBytes(Path(output)), before);
  }
  // A TVK file replaces a TVK file, and the input itself under another of its names.
  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("out.tvk")}));
  ExpectSuccess(RunZandrel({Path("tiles"), Path("out.tvk")}));
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(Bytes(4128, 0x11)));
  fs::create_hard_link(Path("in.sc4"), Path("hard.sc4"));
  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("hard.sc4")}));
  EXPECT_EQ(ReadBytes(Path("hard.sc4")), ExpectedTvk(SampleSc4()));
}

// Nor is any other file of a kind told by its content, whatever its name says.
TEST_F(CliTest, RefusesToReplaceAFileOfAnotherKind) {
  const std::string png = "\x89PNG\r\n\x1a\n and the rest of a picture";
  const std::string map = "<?xml version=\"1.0\"?>\n<map version=\"1.10\">\n</map>\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* kind;
  } cases[] = {
      {"picture.tvk", png, "a PNG picture"},
      {"level.tvk", map, "a Tiled map"},
      {"notes.tvk", "what the tiles are for\n", "a text file that none of these programs wrote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes before(c.bytes.begin(), c.bytes.end());
    WriteBytes(Path(c.name), before);
    ExpectFailure(RunZandrel({Path("in.sc4"), Path(c.name)}), "Unable to create TVK file " + Path(c.name),
                  Path(c.name),
                  std::string("is ") + c.kind + ", not a TVK file; remove it first to replace it");
    EXPECT_EQ(ReadBytes(Path(c.name)), before);
  }
}

// The other way round is the import's.
TEST_F(CliTest, SaysWhatMakesAnSc4FileOfATvkFile) {
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("in.tvk")}).status, 0);
  ExpectFailure(RunZandrel({Path("in.tvk"), Path("out.sc4")}), "Input file is not a SC4 file.",
                Path("in.tvk"), "is a TVK file, not an SC4 file; zandrel-import makes an SC4 file of it");
  Bytes headless = ReadBytes(Path("in.tvk"));
  headless[0] = 'X';
  WriteBytes(Path("odd.tvk"), headless);
  ExpectFailure(RunZandrel({Path("odd.tvk"), Path("out.sc4")}), "Input file is not a SC4 file.",
                Path("odd.tvk"), "4392 bytes; an SC4 file has exactly 4128");
  EXPECT_FALSE(Exists("out.sc4"));
}

TEST_F(CliTest, ReportsAShortReadAndLeavesTheOutputAlone) {
#ifndef __linux__
  GTEST_SKIP() << "preloads a library the way of the Linux dynamic linker";
#endif
#ifdef ZANDREL_STATIC_PROGRAM
  GTEST_SKIP() << "preloads a library, which a static program never loads; the debug build runs it";
#endif
  // The loader reads the whole file in one piece.
  RunOptions options;
  options.environment = {std::string("LD_PRELOAD=") + SHORT_READ_SHIM, "ZANDREL_SHORT_READ_AT=1",
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  WriteBytes(Path("out.tvk"), old_);

  for (const char* output : {"out.tvk", "in.sc4"}) {
    ExpectFailure(RunZandrel({Path("in.sc4"), Path(output)}, options),
                  "Unable to read SC4 file " + Path("in.sc4"), Path("in.sc4"), "the file ended early");
  }

  EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
  EXPECT_EQ(ReadBytes(Path("in.sc4")), SampleSc4());
}

TEST_F(CliTest, ReportsAFailedWriteAndKeepsWhatWasThere) {
  SKIP_WITHOUT_POSIX("fails writes through a file size limit, as ulimit -f does");
  // A limit of 0 fails the first write, 2100 one in the middle, and one just short of the
  // file the last flush, which only the close performs.
  for (const long long limit : {0LL, 2100LL, 4391LL}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    RunOptions options;
    options.fileSizeLimit = limit;
    WriteBytes(Path("out.tvk"), old_);

    for (const char* output : {"out.tvk", "new.tvk", "in.sc4"}) {
      ExpectFailure(RunZandrel({Path("in.sc4"), Path(output)}, options),
                    "Unable to write TVK file " + Path(output), Path(output), "File too large");
    }

    EXPECT_EQ(ReadBytes(Path("out.tvk")), old_);
    EXPECT_EQ(ReadBytes(Path("in.sc4")), SampleSc4());
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.tvk"}));
  }
}

TEST_F(CliTest, WritesTheNullDeviceDirectly) {
  ExpectSuccess(RunZandrel({Path("in.sc4"), kNullDevice}));
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

// /dev/stdout and the /dev/fd names of a shell's process substitution lead to a pipe.
TEST_F(CliTest, WritesStandardOutputDirectly) {
  SKIP_WITHOUT_POSIX("/dev/stdout");
  const RunOutcome run = RunZandrel({Path("in.sc4"), "/dev/stdout"});
  const Bytes tvk = ExpectedTvk(SampleSc4());
  // The banner goes out first, as it comes first in the run.
  EXPECT_EQ(run.out, kBanner + std::string(tvk.begin(), tvk.end()));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

// A name of a descriptor the run holds is written through that descriptor: at its offset,
// appended where it appends, after the banner, and never renamed over.
TEST_F(CliTest, WritesTheFileBehindADescriptorThroughIt) {
  SKIP_WITHOUT_POSIX("/dev/stdout and /proc/self/fd");
  fs::create_symlink("/dev/stdout", Path("link"));
  const Bytes tvk = ExpectedTvk(SampleSc4());
  const std::string written = kBanner + std::string(tvk.begin(), tvk.end());
  for (const std::string& name :
       {std::string("/dev/stdout"), std::string("/dev/fd/1"), std::string("/proc/self/fd/1"), Path("link")}) {
    for (const std::string redirect : {">>", ">"}) {
      SCOPED_TRACE(name + " " + redirect);
      RunOptions options;
      options.wrapper = {"sh", "-c", R"(printf 'log\n' > "$ALL"; "$0" "$@" )" + redirect + R"( "$ALL")"};
      options.environment = {"ALL=" + Path("all.bin")};
      const RunOutcome run = RunZandrel({Path("in.sc4"), name}, options);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 0);
      const Bytes all = ReadBytes(Path("all.bin"));
      EXPECT_EQ(std::string(all.begin(), all.end()), (redirect == ">>" ? "log\n" : "") + written);
    }
  }
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"all.bin", "in.sc4", "link"}));
}

// The file behind /dev/fd/3 has no name left, and gets the bytes all the same.
TEST_F(CliTest, WritesADeletedFileThroughItsDescriptor) {
  SKIP_WITHOUT_POSIX("/dev/fd");
  RunOptions options;
  options.wrapper = {"sh", "-c", R"(exec 3<>"$GONE"; rm "$GONE"; "$0" "$@" && cat /dev/fd/3)"};
  options.environment = {"GONE=" + Path("gone.tvk")};
  const RunOutcome run = RunZandrel({Path("in.sc4"), "/dev/fd/3"}, options);
  const Bytes tvk = ExpectedTvk(SampleSc4());
  EXPECT_EQ(run.out, kBanner + std::string(tvk.begin(), tvk.end()));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(CliTest, ReportsADescriptorThatIsNotOpen) {
  SKIP_WITHOUT_POSIX("/dev/fd");
  ExpectFailure(RunZandrel({Path("in.sc4"), "/dev/fd/9"}), "Unable to create TVK file /dev/fd/9", "/dev/fd/9",
                "Bad file descriptor");
}

// As GNU programs do: whatever else the run did, a standard output that lost its bytes fails it.
TEST_F(CliTest, FailsEveryRunWhoseStandardOutputFails) {
  SKIP_WITHOUT_POSIX("/dev/full");
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "this host has no /dev/full";
  }
  RunOptions options;
  options.standardOutput = "/dev/full";
  const std::string full = "zandrel: standard output: No space left on device" + kNewline;
  const std::string missing = "zandrel: " + Path("missing.sc4") + ": No such file or directory" + kNewline;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--help"}, ""},
      {{"--version"}, ""},
      {{}, ""},
      {{Path("missing.sc4"), Path("out.tvk")}, missing},
      {{Path("in.sc4"), Path("out.tvk")}, ""},
  };
  for (const auto& [args, before] : cases) {
    SCOPED_TRACE(args.empty() ? "usage" : args.front());
    const RunOutcome run = RunZandrel(args, options);
    EXPECT_EQ(run.err, before + full);
    EXPECT_EQ(run.status, 1);
  }
  // The conversion itself stands.
  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
}

// Windows takes a colon past the drive for a stream of the file before it.
TEST_F(CliTest, RefusesAStreamOfAFileAsTheOutput) {
#ifndef _WIN32
  GTEST_SKIP() << "a colon is a character like any other in POSIX names";
#endif
  WriteBytes(Path("o.tvk"), old_);
  for (const char* name : {"o.tvk:s", "o.tvk::$DATA", "new.tvk:s"}) {
    ExpectFailure(RunZandrel({Path("in.sc4"), Path(name)}), "Unable to create TVK file " + Path(name),
                  Path(name), "Invalid argument");
  }
  EXPECT_EQ(ReadBytes(Path("o.tvk")), old_);
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "o.tvk"}));
}

TEST_F(CliTest, ReportsAFullDevice) {
  SKIP_WITHOUT_POSIX("writes to /dev/full");
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "this host has no /dev/full";
  }
  ExpectFailure(RunZandrel({Path("in.sc4"), "/dev/full"}), "Unable to write TVK file /dev/full", "/dev/full",
                "No space left on device");
}

TEST_F(CliTest, ReportsAnOutputThatCannotBeCreated) {
  ASSERT_TRUE(fs::create_directory(Path("dir")));
  const std::pair<std::string, std::string> cases[] = {{Path("missing/out.tvk"), "No such file or directory"},
                                                       {Path("dir"), "Is a directory"}};
  for (const auto& [output, reason] : cases) {
    ExpectFailure(RunZandrel({Path("in.sc4"), output}), "Unable to create TVK file " + output, output,
                  reason);
  }
  EXPECT_TRUE(NamesIn(Path("dir")).empty());
}

// Windows hands a program its command line whole, and the program splits it: as the C
// runtime does, two quotes inside a quoted part making one, where CommandLineToArgvW would
// end the part there, and count another argument or one fewer.
TEST_F(CliTest, SplitsTheCommandLineAsTheCRuntimeDoes) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX systems hand a program its arguments already split";
#endif
  for (const std::string line :
       {R"("a""b c.sc4" out.tvk)", R"("a b"" c d" out.tvk)", R"("a""b.sc4" out.tvk)", R"("""a""" out.tvk)",
        R"(x"" out.tvk)", R"(a\"b out.tvk)", R"("a\\b\\" out.tvk)"}) {
    SCOPED_TRACE(line);
    RunOptions split;
    split.executable = ZANDREL_PRINT_ARGUMENTS_EXE;
    split.commandLine = line;
    const std::string out = RunZandrel({}, split).out;
    const std::size_t end = out.find(kNewline);
    ASSERT_NE(end, std::string::npos) << out;
    ASSERT_EQ(out.substr(end), kNewline + "out.tvk" + kNewline);
    const std::string input = out.substr(0, end);

    RunOptions options;
    options.commandLine = line;
    const RunOutcome run = RunZandrel({}, options);
    EXPECT_EQ(run.out, kBanner + "Unable to open SC4 file " + input + kNewline);
    EXPECT_EQ(run.err.rfind("zandrel: " + input + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.status, 1);
  }
}

// These need permissions that hold, so the runs go as an ordinary user.
class PermissionTest : public CliTest {
protected:
  void SetUp() override {
    SKIP_WITHOUT_POSIX("runs as another user and sets file modes");
    CliTest::SetUp();
    // The build tree may lie where that user cannot reach, such as under /root.
    ASSERT_TRUE(fs::create_directory(Path("bin")));
    fs::copy_file(ZANDREL_EXE, Path("bin/zandrel"));
    fs::permissions(Path("bin/zandrel"), fs::perms(0755));
  }

  RunOptions Unprivileged() const {
    RunOptions options;
    options.executable = Path("bin/zandrel");
    options.unprivileged = true;
    return options;
  }

  RunOutcome RunUnprivileged(const std::vector<std::string>& args) const {
    return RunZandrel(args, Unprivileged());
  }

  // A directory the unprivileged user may write in, or only read and enter.
  void MakeDirectory(const std::string& name, unsigned mode) {
    ASSERT_TRUE(fs::create_directory(Path(name)));
    GiveToUnprivileged(name, mode);
  }

  void MakeFile(const std::string& name, unsigned mode, const Bytes& bytes) {
    WriteBytes(Path(name), bytes);
    GiveToUnprivileged(name, mode);
  }
  void MakeFile(const std::string& name, unsigned mode) { MakeFile(name, mode, old_); }

  const Bytes longOld_ = Patterned(10000); // longer than the TVK file

  void GiveToUnprivileged(const std::string& name, unsigned mode) {
    ASSERT_TRUE(SetOwner(Path(name), UnprivilegedOwner()));
    fs::permissions(Path(name), fs::perms(mode));
  }
};

TEST_F(PermissionTest, ReportsAnUnreadableInput) {
  MakeFile("secret.sc4", 0200);
  ExpectFailure(RunUnprivileged({Path("secret.sc4"), Path("out.tvk")}),
                "Unable to open SC4 file " + Path("secret.sc4"), Path("secret.sc4"), "Permission denied");
}

TEST_F(PermissionTest, CannotCreateInAReadOnlyDirectory) {
  MakeDirectory("ro", 0555);
  ExpectFailure(RunUnprivileged({Path("in.sc4"), Path("ro/out.tvk")}),
                "Unable to create TVK file " + Path("ro/out.tvk"), Path("ro/out.tvk"), "Permission denied");
  EXPECT_TRUE(NamesIn(Path("ro")).empty());
}

TEST_F(PermissionTest, WritesAWritableFileInAReadOnlyDirectoryInPlace) {
  MakeDirectory("ro", 0700);
  MakeFile("ro/out.tvk", 0664);
  fs::permissions(Path("ro"), fs::perms(0555));

  ExpectSuccess(RunUnprivileged({Path("in.sc4"), Path("ro/out.tvk")}));

  EXPECT_EQ(ReadBytes(Path("ro/out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(Path("ro")), std::vector<std::string>{"out.tvk"});
}

// Written over and then cut to the new length, never truncated first.
TEST_F(PermissionTest, CutsALongerFileWrittenInPlaceToTheNewLength) {
  MakeDirectory("ro", 0700);
  for (const unsigned mode : {0664u, 0222u}) { // the second may not be read, so no copy is kept
    SCOPED_TRACE("mode " + std::to_string(mode));
    MakeFile("ro/out.tvk", mode, longOld_);
    fs::permissions(Path("ro"), fs::perms(0555));

    ExpectSuccess(RunUnprivileged({Path("in.sc4"), Path("ro/out.tvk")}));

    EXPECT_EQ(ReadBytes(Path("ro/out.tvk")), ExpectedTvk(SampleSc4()));
    EXPECT_EQ(NamesIn(Path("ro")), std::vector<std::string>{"out.tvk"});
    fs::permissions(Path("ro"), fs::perms(0700));
  }
}

// ulimit -f 2 stops the write part-way, where bash leaves the limit's signal to end the run
// and some shells and make ignore it; either way the old bytes and length come back.
TEST_F(PermissionTest, PutsTheOldFileBackWhereTheWriteInPlaceFails) {
  MakeDirectory("ro", 0700);
  MakeFile("ro/out.tvk", 0664, longOld_);
  fs::permissions(Path("ro"), fs::perms(0555));
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    RunOptions options = Unprivileged();
    options.fileSizeLimit = 2048;
    options.ignoreFileSizeSignal = ignored;
    ExpectFailure(RunZandrel({Path("in.sc4"), Path("ro/out.tvk")}, options),
                  "Unable to write TVK file " + Path("ro/out.tvk"), Path("ro/out.tvk"), "File too large");
    EXPECT_EQ(ReadBytes(Path("ro/out.tvk")), longOld_);
    EXPECT_EQ(NamesIn(Path("ro")), std::vector<std::string>{"out.tvk"});
  }
}

// Its bytes could not be kept to be put back, so it is not written.
TEST_F(PermissionTest, LeavesAnOldFileTooLargeToKeepAlone) {
  MakeDirectory("ro", 0700);
  WriteSparseFile(Path("ro/out.tvk"), (std::uint64_t{64} << 20) + 1);
  GiveToUnprivileged("ro/out.tvk", 0664);
  fs::permissions(Path("ro"), fs::perms(0555));

  ExpectFailure(RunUnprivileged({Path("in.sc4"), Path("ro/out.tvk")}),
                "Unable to create TVK file " + Path("ro/out.tvk"), Path("ro/out.tvk"), "File too large");

  EXPECT_EQ(fs::file_size(Path("ro/out.tvk")), (std::uint64_t{64} << 20) + 1);
  EXPECT_EQ(NamesIn(Path("ro")), std::vector<std::string>{"out.tvk"});
}

// A user may give a file a group of theirs, though never an owner other than themselves.
TEST_F(PermissionTest, KeepsTheGroupWhereTheOwnerCannotBeKept) {
  if (!IsRoot()) {
    GTEST_SKIP() << "needs root to give the file to another user and a group";
  }
  constexpr unsigned kSharedGroup = 4321;
  MakeDirectory("shared", 0777);
  WriteBytes(Path("shared/out.tvk"), old_);
  ASSERT_TRUE(SetOwner(Path("shared/out.tvk"), {0, kSharedGroup}));
  fs::permissions(Path("shared/out.tvk"), fs::perms(0664));
  RunOptions options = Unprivileged();
  options.groups = {kSharedGroup};

  ExpectSuccess(RunZandrel({Path("in.sc4"), Path("shared/out.tvk")}, options));

  EXPECT_EQ(ReadBytes(Path("shared/out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(OwnerOf(Path("shared/out.tvk")).uid, UnprivilegedOwner().uid); // a new file...
  EXPECT_EQ(OwnerOf(Path("shared/out.tvk")).gid, kSharedGroup);            // ...in the old group
  EXPECT_EQ(fs::status(Path("shared/out.tvk")).permissions() & fs::perms::mask, fs::perms(0664));
}

// Only a directory opened for reading can be flushed; one that may not be read is not, and
// the rename stands.
TEST_F(PermissionTest, ReplacesAnOutputInADirectoryThatMayNotBeRead) {
  MakeDirectory("wx", 0700);
  MakeFile("wx/out.tvk", 0664);
  fs::permissions(Path("wx"), fs::perms(0300));

  ExpectSuccess(RunUnprivileged({Path("in.sc4"), Path("wx/out.tvk")}));

  fs::permissions(Path("wx"), fs::perms(0700));
  EXPECT_EQ(ReadBytes(Path("wx/out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(Path("wx")), std::vector<std::string>{"out.tvk"});
}

TEST_F(PermissionTest, LeavesAReadOnlyFileAlone) {
  MakeDirectory("rw", 0755);
  MakeFile("rw/out.tvk", 0444);

  ExpectFailure(RunUnprivileged({Path("in.sc4"), Path("rw/out.tvk")}),
                "Unable to create TVK file " + Path("rw/out.tvk"), Path("rw/out.tvk"), "Permission denied");

  EXPECT_EQ(ReadBytes(Path("rw/out.tvk")), old_);
  EXPECT_EQ(NamesIn(Path("rw")), std::vector<std::string>{"out.tvk"});
}

// In a sticky directory a file of another user's cannot be renamed over, only written; and
// where the kernel protects such files (fs.protected_regular), only opened without O_CREAT.
TEST_F(PermissionTest, WritesAnotherUsersFileInAStickyDirectoryInPlace) {
  if (!IsRoot()) {
    GTEST_SKIP() << "needs root to own the file as another user";
  }
  ASSERT_TRUE(fs::create_directory(Path("shared")));
  fs::permissions(Path("shared"), fs::perms(01777));
  WriteBytes(Path("shared/out.tvk"), old_);
  fs::permissions(Path("shared/out.tvk"), fs::perms(0666));
  ASSERT_TRUE(SetOwner(Path("shared/out.tvk"), {1, 1}));

  ExpectSuccess(RunUnprivileged({Path("in.sc4"), Path("shared/out.tvk")}));

  EXPECT_EQ(OwnerOf(Path("shared/out.tvk")).uid, 1u);
  EXPECT_EQ(ReadBytes(Path("shared/out.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(Path("shared")), std::vector<std::string>{"out.tvk"});
}

} // namespace
