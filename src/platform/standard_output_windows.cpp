#include <cerrno>

#include "platform/standard_output_steps.h"

// A write to a closed pipe simply fails here: the system has no signal for it.
int FlushStream(std::FILE* stream) {
  errno = 0;
  const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
  return failed ? (errno != 0 ? errno : EIO) : 0;
}
