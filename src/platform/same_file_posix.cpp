#include "platform/file_system.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// The directory part of a path, "." where it has none, and its last component.
void Split(const char* path, std::string& directory, const char*& name) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    directory = ".";
    name = path;
    return;
  }
  directory = slash == path ? std::string("/") : std::string(path, slash);
  name = slash + 1;
}

} // namespace

bool AreSameFile(const char* first, const char* second) {
  struct stat one {};
  struct stat other {};
  return stat(first, &one) == 0 && stat(second, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

bool AreOneOutput(const char* first, const char* second) {
  if (AreSameFile(first, second)) {
    return true;
  }
  std::string oneDirectory;
  std::string otherDirectory;
  const char* oneName = nullptr;
  const char* otherName = nullptr;
  Split(first, oneDirectory, oneName);
  Split(second, otherDirectory, otherName);
  return std::strcmp(oneName, otherName) == 0 && AreSameFile(oneDirectory.c_str(), otherDirectory.c_str());
}
