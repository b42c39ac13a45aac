// A standard output that fails, seen from outside the programs: a pipe closed before the run
// starts fails the run with its reason, and never stops a conversion part-way.

#include <csignal>
#include <filesystem>

#include "posix_host.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

struct Program {
  const char* executable;
  const char* name;
};

const Program kPrograms[] = {{ZANDREL_EXE, "zandrel"},
                             {ZANDREL_PREVIEW_EXE, "zandrel-preview"},
                             {ZANDREL_IMPORT_EXE, "zandrel-import"}};

class ClosedPipeTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("in.sc4"), SampleSc4());
  }

  // SIGPIPE at its default, as from a shell, and ignored, as some runners start their jobs.
  static std::vector<RunOptions> EachWayOfSigpipe(const char* executable) {
    std::vector<RunOptions> ways(1);
#ifndef _WIN32
    ways.resize(2);
    ways[1].ignoredSignals = {SIGPIPE};
#endif
    for (RunOptions& options : ways) {
      options.executable = executable;
      options.closedStandardOutput = true;
    }
    return ways;
  }

  static std::string Broken(const char* program) {
    return std::string(program) + ": standard output: Broken pipe" + kNewline;
  }
};

TEST_F(ClosedPipeTest, FailsTheHelpAndTheVersionOfEveryProgram) {
  for (const Program& program : kPrograms) {
    for (const char* option : {"--help", "--version"}) {
      for (const RunOptions& options : EachWayOfSigpipe(program.executable)) {
        SCOPED_TRACE(std::string(program.name) + " " + option +
                     (options.ignoredSignals.empty() ? "" : ", SIGPIPE ignored"));
        const RunOutcome run = RunZandrel({option}, options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.err, Broken(program.name));
        EXPECT_EQ(run.status, 1);
      }
    }
  }
}

// The banner meets the closed pipe before the output is written, and the TVK file is
// written all the same.
TEST_F(ClosedPipeTest, WritesTheConversionAndThenFails) {
  for (const RunOptions& options : EachWayOfSigpipe(ZANDREL_EXE)) {
    SCOPED_TRACE(options.ignoredSignals.empty() ? "SIGPIPE at its default" : "SIGPIPE ignored");
    std::filesystem::remove(Path("out.tvk"));
    const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.tvk")}, options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.err, Broken("zandrel"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(SampleSc4()));
  }
}

// zandrel-preview prints nothing on standard output when it draws, so nothing can fail there.
TEST_F(ClosedPipeTest, LeavesAPreviewThatPrintsNothingToSucceed) {
  for (const RunOptions& options : EachWayOfSigpipe(ZANDREL_PREVIEW_EXE)) {
    const RunOutcome run = RunZandrel({Path("in.sc4"), Path("out.png")}, options);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::filesystem::exists(Path("out.png")));
  }
}

// The kernel reads a descriptor's name without a leading zero, and so does the program:
// /dev/fd/01 names nothing, and never standard output.
TEST_F(FileTest, TakesNoNameWithALeadingZeroForADescriptor) {
  SKIP_WITHOUT_POSIX("/dev/fd");
  WriteBytes(Path("in.sc4"), SampleSc4());
  const RunOutcome run = RunZandrel({Path("in.sc4"), "/dev/fd/01"});
  EXPECT_EQ(run.out, kBanner + "Unable to create TVK file /dev/fd/01" + kNewline);
  EXPECT_EQ(run.err, "zandrel: /dev/fd/01: No such file or directory" + kNewline);
  EXPECT_EQ(run.status, 1);
}

} // namespace
