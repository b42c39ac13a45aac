#pragma once

#include <string>
#include <vector>

struct RunOptions {
  // The program to run: the one built, or a copy of it.
  std::string executable = ZANDREL_EXE;
  // Added to the environment, as NAME=value.
  std::vector<std::string> environment;

  // POSIX only. Run as an ordinary user, so that permissions count even where the tests run as root.
  bool unprivileged = false;
  // POSIX only. Limit, in bytes, on the size of any file the run writes; negative for none.
  long long fileSizeLimit = -1;
};

struct RunOutcome {
  std::string out;
  std::string err;
  int status = -1; // the exit status, or -1 where the process did not exit
};

// Runs the zandrel executable with `args` after its name and waits for it.
RunOutcome RunZandrel(const std::vector<std::string>& args, const RunOptions& options = {});
