#pragma once

#include <cstdint>

// What went wrong where no call failed, beside a file that simply ended early.
enum class FileTrouble {
  None,
  ChangedWhileRead, // the file went on past the size it was measured at
  DanglingLink,     // the output is a symbolic link to nothing, which is never written through
};

// Why a file step failed, beside its outcome, for the message that names the cause.
struct FileFault {
  // The errno of the call that failed (Windows errors are given as the errno that matches
  // them), so that strerror names it; 0 where no call failed, as for a file that ended early.
  int error = 0;
  // A file of the wrong size: the size found, or -1 where it could not be measured.
  std::int64_t size = -1;
  // Where no call failed and the file did not simply end early.
  FileTrouble trouble = FileTrouble::None;
};

// What every reader says of a file that came up short, where no call failed.
inline constexpr char kEndedEarly[] = "the file ended early";
