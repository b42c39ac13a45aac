#include "platform/regular_file.h"

#include <sys/stat.h>

std::int64_t RegularFileSize(const char* path) {
  struct stat status {};
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
    return -1;
  }
  return static_cast<std::int64_t>(status.st_size);
}
