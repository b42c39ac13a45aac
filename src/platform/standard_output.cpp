#include "platform/console.h"

#include <cerrno>
#include <cstdio>

// The first failure is kept: once a flush has failed, the stream's error stays set and the
// bytes are gone, so a later flush would find nothing to fail on and no errno to tell why.
int FlushStandardOutput() {
  static int first = 0;
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (failed && first == 0) {
    first = errno != 0 ? errno : EIO;
  }
  return failed ? first : 0;
}
