#include "tileset/file_system.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every step after the path is resolved works relative to one open directory, so that the
// steps cannot be split by a directory swapped under them, and a new file's name is short
// whatever the length of the path.

namespace {

// The same bound the Linux kernel sets on a chain of links.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameAttempts = 100;

#ifdef O_PATH
// Needs no read permission on the directory, only search permission.
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Where the output finally lives: its directory, open, and its name there.
struct Destination {
  int directory = -1;
  char name[NAME_MAX + 1] = {};
};

WriteResult Fail(WriteResult result, int error, FileFault& fault) {
  fault.error = error;
  return result;
}

// A path whose last component is empty, "." or ".." names a directory, or nothing.
bool NamesDirectory(const char* name) {
  return name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Opens the directory part of `path`, relative to `base`, and keeps the last component.
bool Enter(int base, const char* path, Destination& to) {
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

// Follows the symbolic links of the last component, each relative to the directory it is in,
// so that replacing the final name leaves every link a link.
bool Resolve(const char* path, Destination& out) {
  if (!Enter(AT_FDCWD, path, out)) {
    return false;
  }
  for (int hop = 0;; ++hop) {
    char linked[PATH_MAX];
    const ssize_t length = readlinkat(out.directory, out.name, linked, sizeof linked);
    if (length < 0) {
      return true; // not a link, or nothing there yet: the final name
    }
    if (hop == kMaxLinkHops || static_cast<std::size_t>(length) >= sizeof linked) {
      errno = hop == kMaxLinkHops ? ELOOP : ENAMETOOLONG;
      return false;
    }
    linked[length] = '\0';
    Destination next;
    if (!Enter(out.directory, linked, next)) {
      return false;
    }
    close(out.directory);
    out = next;
  }
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// --- The new file, and the signals that must not leave it behind.

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kNewFilePrefix[] = ".zandrel-";
constexpr std::size_t kRandomLength = 10;

// Read by the signal handler, so only plain data of fixed size.
volatile std::sig_atomic_t gNewFileExists = 0;
int gNewFileDirectory = -1;
char gNewFileName[sizeof kNewFilePrefix - 1 + kRandomLength + sizeof ".tmp"] = {};

struct SignalState {
  struct sigaction ending[sizeof kEndingSignals / sizeof kEndingSignals[0]];
  struct sigaction fileSizeLimit;
};

extern "C" void RemoveNewFileAndEnd(int number) {
  if (gNewFileExists != 0) {
    unlinkat(gNewFileDirectory, gNewFileName, 0);
  }
  std::signal(number, SIG_DFL);
  std::raise(number); // delivered, by its default action, once this handler returns
}

void BlockEndingSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) {
    sigaddset(&set, signal);
  }
  sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// While the new file exists the ending signals remove it, unless the run was started with
// them ignored, and a file size limit fails the write instead of ending the run.
void CatchSignals(SignalState& saved) {
  struct sigaction remove {};
  remove.sa_handler = RemoveNewFileAndEnd;
  sigfillset(&remove.sa_mask);
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], nullptr, &saved.ending[i]);
    if (saved.ending[i].sa_handler != SIG_IGN) {
      sigaction(kEndingSignals[i], &remove, nullptr);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved.fileSizeLimit);
}

void RestoreSignals(const SignalState& saved) {
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], &saved.ending[i], nullptr);
  }
  sigaction(SIGXFSZ, &saved.fileSizeLimit, nullptr);
}

bool PickNewFileName() {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kRandomLength];
  if (getentropy(random, sizeof random) != 0) {
    return false;
  }
  constexpr char kSuffix[] = ".tmp";
  std::memcpy(gNewFileName, kNewFilePrefix, sizeof kNewFilePrefix - 1);
  char* next = gNewFileName + sizeof kNewFilePrefix - 1;
  for (const unsigned char r : random) {
    *next++ = kLetters[r % (sizeof kLetters - 1)];
  }
  std::memcpy(next, kSuffix, sizeof kSuffix);
  return true;
}

// Creates the new file owner-only under a fresh random name, never through an existing name
// or link; a name that is taken is tried again with another.
int CreateNewFile(int directory) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    if (!PickNewFileName()) {
      return -1;
    }
    BlockEndingSignals(true);
    const int fd =
        openat(directory, gNewFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int error = errno;
    if (fd >= 0) {
      gNewFileDirectory = directory;
      gNewFileExists = 1;
    }
    BlockEndingSignals(false);
    if (fd >= 0 || error != EEXIST) {
      errno = error;
      return fd;
    }
  }
  return -1;
}

// Gives the new file the old one's name, or removes it; either way it is no longer ours to
// remove. Answers whether it was renamed, with errno set where not.
bool RenameOrRemoveNewFile(const Destination& to, bool rename) {
  BlockEndingSignals(true);
  const bool renamed = rename && renameat(to.directory, gNewFileName, to.directory, to.name) == 0;
  const int error = errno;
  if (!renamed) {
    unlinkat(to.directory, gNewFileName, 0);
  }
  gNewFileExists = 0;
  BlockEndingSignals(false);
  errno = error;
  return renamed;
}

// The old file's owner and mode, or those of any new file, set last through the descriptor.
// Best effort: only root may give a file away, and file systems without modes refuse both.
// The owner goes first, since a change of owner clears the set-user-ID bit.
void TakeOwnerAndMode(int fd, const struct stat* old) {
  if (old != nullptr) {
    (void)fchown(fd, old->st_uid, old->st_gid);
    (void)fchmod(fd, old->st_mode & 07777);
  } else {
    (void)fchmod(fd, 0666 & ~CurrentUmask());
  }
}

// What became of an attempt to replace the file through a new one.
enum class Replacement { Replaced, Failed, Refused };

Replacement Replace(const Destination& to, const struct stat* old, const std::uint8_t* bytes,
                    std::size_t size, WriteResult& result, FileFault& fault) {
  const int fd = CreateNewFile(to.directory);
  if (fd < 0) {
    fault.error = errno;
    result = WriteResult::CannotCreate;
    return errno == EACCES || errno == EPERM ? Replacement::Refused : Replacement::Failed;
  }
  bool done = WriteAll(fd, bytes, size);
  if (done) {
    TakeOwnerAndMode(fd, old);
    done = fsync(fd) == 0;
  }
  const int writeError = errno;
  const bool closed = close(fd) == 0;
  if (!done || !closed) {
    fault.error = done ? errno : writeError;
    RenameOrRemoveNewFile(to, false);
    result = WriteResult::CannotWrite;
    return Replacement::Failed;
  }
  if (RenameOrRemoveNewFile(to, true)) {
    result = WriteResult::Written;
    return Replacement::Replaced;
  }
  fault.error = errno;
  result = WriteResult::CannotWrite;
  return errno == EACCES || errno == EPERM ? Replacement::Refused : Replacement::Failed;
}

// Writes through an open descriptor; `flush` for a regular file, which devices and FIFOs are not.
WriteResult WriteOpenFile(int fd, const std::uint8_t* bytes, std::size_t size, bool flush, FileFault& fault) {
  bool done = WriteAll(fd, bytes, size) && (!flush || fsync(fd) == 0);
  const int error = errno;
  const bool closed = close(fd) == 0;
  if (!done || !closed) {
    return Fail(WriteResult::CannotWrite, done ? errno : error, fault);
  }
  return WriteResult::Written;
}

// Never creates: an old file that vanished is not made again, and a file of another user's in
// a sticky directory, which the kernel may refuse to open with O_CREAT, still opens.
WriteResult WriteInPlace(const Destination& to, bool regular, const std::uint8_t* bytes, std::size_t size,
                         FileFault& fault) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? O_TRUNC : 0);
  const int fd = openat(to.directory, to.name, flags);
  if (fd < 0) {
    return Fail(WriteResult::CannotCreate, errno, fault);
  }
  return WriteOpenFile(fd, bytes, size, regular, fault);
}

WriteResult WriteResolved(const Destination& to, const std::uint8_t* bytes, std::size_t size,
                          FileFault& fault) {
  struct stat old {};
  if (fstatat(to.directory, to.name, &old, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      return Fail(WriteResult::CannotCreate, errno, fault);
    }
    WriteResult result = WriteResult::CannotCreate;
    Replace(to, nullptr, bytes, size, result, fault);
    return result;
  }
  if (!S_ISREG(old.st_mode)) {
    return WriteInPlace(to, false, bytes, size, fault); // /dev/null, a FIFO, a terminal; a directory fails
  }
  // Asks without opening the file for writing, which file watchers would see as a write.
  if (faccessat(to.directory, to.name, W_OK, AT_EACCESS) != 0) {
    return Fail(WriteResult::CannotCreate, errno, fault);
  }
  WriteResult result = WriteResult::CannotCreate;
  if (Replace(to, &old, bytes, size, result, fault) == Replacement::Refused) {
    // A directory that takes no new files, or another user's file in a sticky directory.
    return WriteInPlace(to, true, bytes, size, fault);
  }
  return result;
}

// A path that names a directory, or leads to something other than a regular file, such as
// /dev/null or /dev/stdout, whose links end in no real name, is opened as it stands.
bool IsWrittenDirectly(const char* path) {
  const char* slash = std::strrchr(path, '/');
  struct stat status {};
  return NamesDirectory(slash == nullptr ? path : slash + 1) ||
         (stat(path, &status) == 0 && !S_ISREG(status.st_mode));
}

} // namespace

std::FILE* OpenForReading(const char* path) { return std::fopen(path, "rb"); }

WriteResult WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  if (IsWrittenDirectly(path)) {
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      return Fail(WriteResult::CannotCreate, errno, fault);
    }
    return WriteOpenFile(fd, bytes, size, false, fault);
  }
  Destination to;
  if (!Resolve(path, to)) {
    const int error = errno;
    if (to.directory >= 0) {
      close(to.directory);
    }
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  SignalState saved{};
  CatchSignals(saved);
  const WriteResult result = WriteResolved(to, bytes, size, fault);
  RestoreSignals(saved);
  close(to.directory);
  return result;
}
