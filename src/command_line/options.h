#pragma once

#include <cstddef>
#include <vector>

// The command line every program reads the same way: options anywhere before a "--", each
// value as the next argument or after "=", "-" a path like any other, --help (-h) and --version
// answered at once; a usage error ends the run through program.h.

// An option: a switch, or one that takes a value.
struct Option {
  const char* name;        // "--scale"
  const char* needs;       // what its value must be, as in "--scale needs a whole number from 1 to 16";
                           // null for a switch
  bool repeatable = false; // may be given more than once, each value kept
  // Where given, whether the option takes a value: any other is refused as soon as it is read
  // ("--scale takes NEEDS, not 'VALUE'"), so that a path taken for the value is told as the value
  // it cannot be, not as a path that is missing.
  bool (*takes)(const char* value) = nullptr;
};

// The command line as read.
struct CommandLine {
  std::vector<const char*> paths;
  std::vector<Option> options;
  std::vector<const char*> values;                // for each option: its value, "" for a switch given, null
                                                  // where it was not given
  std::vector<std::vector<const char*>> repeated; // for each option: every value, in order

  // The value of the option named `name`, as `values` holds it.
  const char* operator[](const char* name) const;
  // Every value of the repeatable option named `name`, in the order given.
  std::vector<const char*> All(const char* name) const;
};

// Reads argv: at most `pathNames.size()` paths, and every one of them, whose names the message
// for those missing gives ("missing INPUT and OUTPUT.png").
CommandLine ReadCommandLine(int argc, char* argv[], const std::vector<Option>& options,
                            const std::vector<const char*>& pathNames);
