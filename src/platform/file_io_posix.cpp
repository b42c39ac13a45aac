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
  // A device such as /dev/zero seeks to an end that is no size.
  if (fstat(fileno(file), &status) == 0 && !S_ISREG(status.st_mode)) {
    errno = ESPIPE;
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

// The descriptor's own copy keeps its offset and append mode, so that `>> log` appends.
bool OpenDirectOutput(Output& output, int& error) {
  constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (output.descriptor >= 0) {
    output.file = fcntl(output.descriptor, F_DUPFD_CLOEXEC, 0);
  } else if (output.direct != nullptr) {
    output.file = open(output.direct, flags);
  } else {
    output.file = openat(output.directory, output.name, flags);
  }
  error = errno;
  return output.file >= 0;
}

// A file of another user's in a sticky directory, which the kernel may refuse to open with
// O_CREAT, still opens.
bool OpenOldFile(Output& output, bool& readable, int& error) {
  constexpr int flags = O_NOCTTY | O_CLOEXEC;
  output.file = openat(output.directory, output.name, O_RDWR | flags);
  readable = output.file >= 0;
  if (!readable && errno == EACCES) {
    output.file = openat(output.directory, output.name, O_WRONLY | flags);
  }
  error = errno;
  return output.file >= 0;
}

bool MeasureOpenFile(Output& output, std::uint64_t& size, int& error) {
  struct stat status {};
  if (fstat(output.file, &status) != 0) {
    error = errno;
    return false;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

// A signal caught while the lock is waited for ends the run, so the wait goes on only after
// one that was ignored. A file system that keeps no locks has the file written without one.
bool LockOpenFile(Output& output, int& error) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (fcntl(output.file, F_SETLKW, &whole) != 0) {
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
      return true;
    }
    if (errno != EINTR) {
      error = errno;
      return false;
    }
  }
  return true;
}

bool ReadOpenFile(Output& output, std::uint8_t* bytes, std::size_t size, std::size_t& got, int& error) {
  got = 0;
  while (got < size) {
    const ssize_t read = pread(output.file, bytes + got, size - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) {
      continue;
    }
    if (read < 0) {
      error = errno;
      return false;
    }
    if (read == 0) {
      return true;
    }
    got += static_cast<std::size_t>(read);
  }
  return true;
}

bool RewindOpenFile(Output& output, int& error) {
  if (lseek(output.file, 0, SEEK_SET) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool CutOpenFile(Output& output, std::uint64_t size, int& error) {
  if (ftruncate(output.file, static_cast<off_t>(size)) != 0) {
    error = errno;
    return false;
  }
  return true;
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

// Best effort: only root may give a file away, a user may give it only a group of theirs, and
// file systems without modes refuse all three. Owner and group go apart, so that a group the
// user may set is kept where the owner cannot be; both before the mode, since a change of
// owner clears the set-user-ID bit.
void TakeOldOwnerAndMode(Output& output) {
  if (output.existed) {
    (void)fchown(output.file, output.old.st_uid, static_cast<gid_t>(-1));
    (void)fchown(output.file, static_cast<uid_t>(-1), output.old.st_gid);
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

// The directory is held with O_PATH, which cannot be flushed, so it is opened again for
// reading. A directory that may not be read is passed over, and so is one whose file system
// flushes no directories (EINVAL): the rename stands, only not yet surely on disk.
bool FlushDirectory(const Output& output, int& error) {
  const int directory = openat(output.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    return true;
  }
  const bool flushed = fsync(directory) == 0 || errno == EINVAL;
  error = errno;
  close(directory);
  return flushed;
}
