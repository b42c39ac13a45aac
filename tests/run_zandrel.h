#pragma once

#include <string>
#include <vector>

#include "test_files.h"

// The first line of every run of zandrel.
inline const std::string kBanner = "MSX SC4 to TVK (Tavik 1.2) converter." + kNewline;

// The last line of a program's help, which sends the user on: to the man page, installed or in
// the sources, or on Windows, which has none, to the README that comes with the program.
inline std::string MoreHelpLine(const std::string& program) {
#ifdef _WIN32
  return "More in README.md, which comes with " + program + ".exe" + kNewline;
#else
  return "More in the manual: man " + program + " once installed, or man -l doc/" + program +
         ".1 in the sources" + kNewline;
#endif
}

// Text of several lines as one, each line end a space, as a help's sentence reads across them.
inline std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c != '\r') {
      line += c == '\n' ? ' ' : c;
    }
  }
  return line;
}

struct RunOptions {
  // The program to run: the one built, or a copy of it.
  std::string executable = ZANDREL_EXE;
  // Added to the environment, as NAME=value.
  std::vector<std::string> environment;

  // POSIX only. A command that runs the program, such as strace with its options.
  std::vector<std::string> wrapper;
  // POSIX only. Run as an ordinary user, so that permissions count even where the tests run as root.
  bool unprivileged = false;
  // POSIX only. Limit, in bytes, on the size of any file the run writes; negative for none.
  long long fileSizeLimit = -1;
  // POSIX only. Limit, in bytes, on the run's address space, as ulimit -v sets it; negative for none.
  long long addressSpaceLimit = -1;
  // POSIX only. Start with SIGXFSZ ignored, as some shells and make do; else it has its default.
  bool ignoreFileSizeSignal = true;
  // POSIX only. Signals the run starts with ignored; every other ending signal has its default.
  std::vector<int> ignoredSignals;
  // POSIX only. The supplementary groups of an unprivileged run; it has none where this is empty.
  std::vector<unsigned> groups;
  // POSIX only. A file that standard output goes to, such as /dev/full, in place of the pipe
  // that `out` is read from.
  std::string standardOutput;
  // Standard output is a pipe whose reading end is closed before the run starts, as after
  // `| true` or `| head -c 0`; `out` stays empty.
  bool closedStandardOutput = false;

  // Windows only. The whole command line after the program's name, as it stands, in place of
  // `args` each quoted.
  std::string commandLine;
};

struct RunOutcome {
  std::string out;
  std::string err;
  int status = -1; // the exit status, or -1 where the process did not exit
  int signal = 0;  // the signal that ended the process, where one did
};

// Runs the zandrel executable with `args` after its name and waits for it.
RunOutcome RunZandrel(const std::vector<std::string>& args, const RunOptions& options = {});

// POSIX only. A run that goes on while the test acts on it.
struct StartedRun {
  int pid = -1;
  int out = -1;
  int err = -1;
};

StartedRun StartZandrel(const std::vector<std::string>& args, const RunOptions& options = {});
RunOutcome FinishZandrel(StartedRun& run);
