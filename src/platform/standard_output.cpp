#include "platform/console.h"

#include <cerrno>
#include <cstdio>

int FlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}
