#include "platform/file_system.h"

#include <sys/stat.h>

bool AreSameFile(const char* first, const char* second) {
  struct stat one {};
  struct stat other {};
  return stat(first, &one) == 0 && stat(second, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}
