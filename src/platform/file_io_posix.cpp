#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/output_posix.h"

// The reads and writes themselves, through descriptors.

namespace {

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

} // namespace

std::FILE* OpenForReading(const char* path) { return std::fopen(path, "rb"); }

std::int64_t SizeOfOpenFile(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (fseeko(file, 0, SEEK_END) != 0) {
    return -1;
  }
  return ftello(file);
}

bool RandomBytes(unsigned char* bytes, std::size_t count, int& error) {
  if (getentropy(bytes, count) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// A file of another user's in a sticky directory, which the kernel may refuse to open with
// O_CREAT, still opens.
bool OpenOldFile(Output& output, bool truncate, int& error) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  output.file =
      output.direct != nullptr ? open(output.direct, flags) : openat(output.directory, output.name, flags);
  error = errno;
  return output.file >= 0;
}

bool WriteToOpenFile(Output& output, const std::uint8_t* bytes, std::size_t size, int& error) {
  while (size > 0) {
    const ssize_t written = write(output.file, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      error = errno;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Best effort: only root may give a file away, and file systems without modes refuse both.
// The owner goes first, since a change of owner clears the set-user-ID bit.
void TakeOldOwnerAndMode(Output& output) {
  if (output.existed) {
    (void)fchown(output.file, output.old.st_uid, output.old.st_gid);
    (void)fchmod(output.file, output.old.st_mode & 07777);
  } else {
    (void)fchmod(output.file, 0666 & ~CurrentUmask());
  }
}

bool FlushOpenFile(Output& output, int& error) {
  if (fsync(output.file) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool CloseOpenFile(Output& output, int& error) {
  const bool closed = close(output.file) == 0;
  error = errno;
  output.file = -1;
  return closed;
}
