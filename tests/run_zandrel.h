#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

struct RunOptions {
  // The program to run: the one built, or a copy of it.
  std::string executable = ZANDREL_EXE;
  // Run as an ordinary user, so that permissions count even where the tests run as root.
  bool unprivileged = false;
  // Limit, in bytes, on the size of any file the run writes.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Added to the environment, as NAME=value.
  std::vector<std::string> environment;
};

struct RunOutcome {
  std::string out;
  std::string err;
  int status = -1; // the exit status, or -1 where the process did not exit
};

// Runs the zandrel executable with `args` after its name and waits for it.
RunOutcome RunZandrel(const std::vector<std::string>& args, const RunOptions& options = {});

// The user unprivileged runs take, or the current one where that is not root.
uid_t UnprivilegedUid();
gid_t UnprivilegedGid();
