#pragma once

#include <cstddef>
#include <string>

// Runs a job in a child process that may take only a little more memory than the parent had,
// to show that it asks for no large allocation. Needs fork and setrlimit, and cannot work
// under the sanitizers, which reserve terabytes of address space up front.
struct LimitedRun {
  bool ran = false;
  int value = -1;         // what the job returned, where it ran and returned
  std::string skipReason; // why it could not run here
};

LimitedRun RunWithMemoryLimit(std::size_t extraBytes, int (*job)());
