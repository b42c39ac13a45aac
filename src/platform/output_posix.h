#pragma once

#include <climits>
#include <sys/stat.h>

#include "platform/file_steps.h"

// The POSIX files' record of an output. Every step after the path is resolved works relative
// to one open directory, so that the steps cannot be split by a directory swapped under them,
// and a new file's name is short whatever the length of the path.
// Each system has its own record, and a build links one.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Output {
  const char* direct = nullptr; // a path that is opened as it stands
  int descriptor = -1;          // or a descriptor of this process's that the path names
  int directory = -1;           // else the directory it finally lives in, open,
  char name[NAME_MAX + 1] = {}; // and its name there
  bool existed = false;         // whether `old` holds what stood there
  struct stat old {};
  int file = -1; // the file open for writing
  int slot = 0;  // of kMaxOutputsAtOnce, where its new file is kept
};
