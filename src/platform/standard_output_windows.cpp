#include <cerrno>
#include <cstdlib>

#include "platform/standard_output_steps.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// A write to a closed pipe simply fails here: the system has no signal for it. The C runtime
// calls that failure EINVAL, so the system's own error names it, as on POSIX systems.
int FlushStream(std::FILE* stream) {
  errno = 0;
  _doserrno = 0;
  const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
  if (!failed) {
    return 0;
  }
  const unsigned long system = _doserrno;
  if (system == ERROR_NO_DATA || system == ERROR_BROKEN_PIPE) {
    return EPIPE;
  }
  return errno != 0 ? errno : EIO;
}
