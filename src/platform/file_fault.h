#pragma once

#include <cstdint>

// Why a file step failed, beside its outcome, for the message that names the cause.
struct FileFault {
  // The errno of the call that failed (Windows errors are given as the errno that matches
  // them), so that strerror names it; 0 where no call failed, as for a file that ended early.
  int error = 0;
  // A file of the wrong size: the size found, or -1 where it could not be measured.
  std::int64_t size = -1;
};
