#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/output_posix.h"

// The final name of an output: its symbolic links followed, each relative to the directory
// it is in, so that replacing the final name leaves every link a link.

namespace {

// The same bound the Linux kernel sets on a chain of links.
constexpr int kMaxLinkHops = 40;

#ifdef O_PATH
// Needs no read permission on the directory, only search permission.
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

Output gOutputs[kMaxOutputsAtOnce];

// A path whose last component is empty, "." or ".." names a directory, or nothing.
bool NamesDirectory(const char* name) {
  return name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Opens the directory part of `path`, relative to `base`, and keeps the last component.
bool Enter(int base, const char* path, Output& to) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash == nullptr ? path : slash + 1;
  if (NamesDirectory(name) || std::strlen(name) > NAME_MAX) {
    errno = NamesDirectory(name) ? EISDIR : ENAMETOOLONG;
    return false;
  }
  int directory = -1;
  if (slash == nullptr) {
    directory = openat(base, ".", kDirectoryFlags);
  } else if (slash == path) {
    directory = openat(base, "/", kDirectoryFlags);
  } else {
    char part[PATH_MAX];
    const auto length = static_cast<std::size_t>(slash - path);
    if (length >= sizeof part) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(part, path, length);
    part[length] = '\0';
    directory = openat(base, part, kDirectoryFlags);
  }
  if (directory < 0) {
    return false;
  }
  to.directory = directory;
  std::memcpy(to.name, name, std::strlen(name) + 1);
  return true;
}

// The number N where `at` is the name N in this process's own list of descriptors, where
// /dev/stdout, /dev/fd/N and /proc/self/fd/N lead; -1 for any other name. Its link names the
// file behind the descriptor, which must be written through it and never replaced.
int DescriptorNamed(const Output& at) {
  const char* digit = at.name;
  while (*digit >= '0' && *digit <= '9') {
    ++digit;
  }
  const auto digits = static_cast<std::size_t>(digit - at.name);
  // The kernel's own reading of a descriptor's name: no sign, no leading zero.
  if (*digit != '\0' || digits == 0 || digits > 9 || (at.name[0] == '0' && digits > 1)) {
    return -1;
  }
  struct stat directory {};
  if (fstat(at.directory, &directory) != 0) {
    return -1;
  }
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat list {};
    if (stat(own, &list) == 0 && list.st_dev == directory.st_dev && list.st_ino == directory.st_ino) {
      return static_cast<int>(std::strtol(at.name, nullptr, 10));
    }
  }
  return -1;
}

// The kernel's rule for protected symbolic links (fs.protected_symlinks): in a sticky directory
// that anyone may write, such as /tmp, a link is followed only where it belongs to the user or
// to the directory's owner, so that no other user's link can lead the write elsewhere.
bool MayFollow(const Output& at) {
  struct stat directory {};
  struct stat link {};
  if (fstat(at.directory, &directory) != 0 ||
      fstatat(at.directory, at.name, &link, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// `followed` tells whether the final name was reached through a link.
bool Resolve(const char* path, Output& out, bool& followed) {
  followed = false;
  if (!Enter(AT_FDCWD, path, out)) {
    return false;
  }
  for (int hop = 0;; ++hop) {
    out.descriptor = DescriptorNamed(out);
    if (out.descriptor >= 0) {
      return true;
    }
    char linked[PATH_MAX];
    const ssize_t length = readlinkat(out.directory, out.name, linked, sizeof linked);
    if (length < 0) {
      return true; // not a link, or nothing there yet: the final name
    }
    if (!MayFollow(out)) {
      errno = EACCES;
      return false;
    }
    followed = true;
    if (hop == kMaxLinkHops || static_cast<std::size_t>(length) >= sizeof linked) {
      errno = hop == kMaxLinkHops ? ELOOP : ENAMETOOLONG;
      return false;
    }
    linked[length] = '\0';
    const int directory = out.directory;
    if (!Enter(directory, linked, out)) {
      return false;
    }
    close(directory);
  }
}

// A path that names a directory, or leads to something other than a regular file, such as
// /dev/null or a FIFO, is opened as it stands.
bool IsWrittenDirectly(const char* path) {
  const char* slash = std::strrchr(path, '/');
  struct stat status {};
  return NamesDirectory(slash == nullptr ? path : slash + 1) ||
         (stat(path, &status) == 0 && !S_ISREG(status.st_mode));
}

// What stands at the resolved name, and whether it may be written.
bool Examine(Output& output, OutputKind& kind) {
  if (fstatat(output.directory, output.name, &output.old, AT_SYMLINK_NOFOLLOW) != 0) {
    kind = OutputKind::Missing;
    return errno == ENOENT;
  }
  output.existed = true;
  if (!S_ISREG(output.old.st_mode)) {
    kind = OutputKind::Direct; // a device or a FIFO that appeared meanwhile; a directory fails
    return true;
  }
  kind = OutputKind::Regular;
  // Asks without opening the file for writing, which file watchers would see as a write.
  return faccessat(output.directory, output.name, W_OK, AT_EACCESS) == 0;
}

} // namespace

Output* FindOutput(std::size_t slot, const char* path, OutputKind& kind, int& error) {
  Output& found = gOutputs[slot];
  found = Output{};
  found.slot = static_cast<int>(slot);
  bool followed = false;
  const bool resolved = Resolve(path, found, followed);
  error = errno;
  if (resolved && found.descriptor >= 0) {
    kind = OutputKind::Direct;
    return &found;
  }
  if (IsWrittenDirectly(path)) {
    ReleaseOutput(found);
    found.direct = path;
    kind = OutputKind::Direct;
    return &found;
  }
  if (!resolved || !Examine(found, kind)) {
    error = resolved ? errno : error;
    ReleaseOutput(found);
    return nullptr;
  }
  if (kind == OutputKind::Missing && followed) {
    kind = OutputKind::DanglingLink;
  }
  return &found;
}

void ReleaseOutput(Output& output) {
  if (output.directory >= 0) {
    close(output.directory);
    output.directory = -1;
  }
}

// As FindOutput would find it, but without opening anything, not even the directories: the
// links are read by name, and a name in this process's list of descriptors leads no further.
bool ReplacesAFile(const char* path) {
  struct stat status {};
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  std::string at = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const std::size_t slash = at.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
    struct stat in {};
    if (stat(directory.c_str(), &in) == 0) {
      for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat list {};
        if (stat(own, &list) == 0 && list.st_dev == in.st_dev && list.st_ino == in.st_ino) {
          return false;
        }
      }
    }
    char linked[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), linked, sizeof linked - 1);
    if (length < 0) {
      return true;
    }
    linked[length] = '\0';
    at = linked[0] == '/' ? std::string(linked) : directory + "/" + linked;
  }
  return true;
}
