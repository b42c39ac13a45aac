#include "tileset/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace {

// The system calls, one small function each, so that what follows reads the same everywhere.
#ifdef _WIN32

bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

long ProcessId() { return _getpid(); }

// Windows programs meet symbolic links rarely; a name is taken as final.
bool ReadLink(const std::string& /*link*/, std::string& /*linked*/) { return false; }

// fopen's "x" is unknown to older C runtimes on Windows, so creation goes through _open.
int OpenExclusive(const std::string& path) {
  return _open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
}

std::FILE* StreamOf(int fd) { return _fdopen(fd, "wb"); }

void CloseDescriptor(int fd) { _close(fd); }

// Windows keeps only the read-only attribute, and a read-only file is never replaced.
void SetOwnerAndPermissions(std::FILE* /*file*/, const struct stat& /*like*/) {}

#else

bool IsSeparator(char c) { return c == '/'; }

long ProcessId() { return static_cast<long>(getpid()); }

bool ReadLink(const std::string& link, std::string& linked) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
    return false;
  }
  linked.assign(buffer, static_cast<std::size_t>(length));
  return true;
}

int OpenExclusive(const std::string& path) {
  return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
}

std::FILE* StreamOf(int fd) { return fdopen(fd, "wb"); }

void CloseDescriptor(int fd) { close(fd); }

// Through the descriptor, so that nobody can slip another file in under the name.
void SetOwnerAndPermissions(std::FILE* file, const struct stat& like) {
  // Best effort: only root may give a file away, and a file system without modes (FAT, some
  // shares) refuses both, where they mean nothing anyway. The owner goes first, since a change
  // of owner clears the set-user-ID bit.
  (void)fchown(fileno(file), like.st_uid, like.st_gid);
  (void)fchmod(fileno(file), like.st_mode & 07777);
}

#endif

// The same bound the Linux kernel sets on a chain of links.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxCreateAttempts = 100;

// Everything up to and including the last separator: "" for a name in the current directory.
std::string DirectoryOf(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) {
    --end;
  }
  return path.substr(0, end);
}

bool IsAbsolute(const std::string& path) { return !path.empty() && IsSeparator(path.front()); }

// Answers nullptr, with errno set, where the name is taken or nothing can be created.
std::FILE* OpenNewFile(const std::string& path) {
  const int fd = OpenExclusive(path);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* file = StreamOf(fd);
  if (file == nullptr) {
    CloseDescriptor(fd);
    std::remove(path.c_str());
  }
  return file;
}

} // namespace

PathKind KindOfPath(const char* path) {
#ifdef _WIN32
  // stat knows nothing of devices such as NUL, so ask the handle what it is.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Something that is there but cannot be looked at is left to the open to refuse.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                          : PathKind::Regular;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool isFile = GetFileType(handle) == FILE_TYPE_DISK &&
                      GetFileInformationByHandle(handle, &information) != 0 &&
                      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(handle);
  return isFile ? PathKind::Regular : PathKind::Other;
#else
  struct stat status {};
  if (stat(path, &status) != 0) {
    return PathKind::Missing;
  }
  return S_ISREG(status.st_mode) ? PathKind::Regular : PathKind::Other;
#endif
}

bool FinalTarget(const char* path, std::string& target) {
  target = path;
  std::string next;
  for (int hop = 0; ReadLink(target, next); ++hop) {
    if (hop == kMaxLinkHops) {
      return false;
    }
    target = IsAbsolute(next) ? next : DirectoryOf(target) + next;
  }
  return true;
}

bool CanOpenForWriting(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    return false;
  }
  std::fclose(file);
  return true;
}

std::FILE* CreateFileBeside(const std::string& target, std::string& tempPath) {
  const std::string prefix = DirectoryOf(target) + ".zandrel-" + std::to_string(ProcessId());
  for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
    tempPath = prefix + "-" + std::to_string(attempt) + ".tmp";
    errno = 0;
    if (std::FILE* file = OpenNewFile(tempPath)) {
      return file;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  return nullptr;
}

void CopyOwnerAndPermissions(const std::string& from, std::FILE* to) {
  struct stat status {};
  if (stat(from.c_str(), &status) == 0) {
    SetOwnerAndPermissions(to, status);
  }
}

bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // Unlike rename there, this also replaces an existing file.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}
