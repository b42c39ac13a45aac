// Asks the C runtime for rand_s, which draws on the system's random source.
#define _CRT_RAND_S // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#include <cstdlib>

#include "platform/file_steps.h"
#include "platform/wide_path_windows.h"

#include <cerrno>
#include <cwchar>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

// Every name goes to the system as UTF-16 through the wide calls, as a full path with the
// \\?\ prefix where it is long, so that any name the system can hold works.

namespace {

// How long a file held open by another program, such as a virus scanner, is waited for.
constexpr int kRenameRetries = 20;
constexpr DWORD kRenameRetryMilliseconds = 50;

// The C runtime's error number for a system error, so that strerror can name it.
int ErrnoOf(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_DRIVE:
  case ERROR_BAD_NETPATH:
  case ERROR_BAD_NET_NAME:
    return ENOENT;
  case ERROR_ACCESS_DENIED:
  case ERROR_WRITE_PROTECT:
  case ERROR_NETWORK_ACCESS_DENIED:
    return EACCES;
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
    return EBUSY;
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
    return EEXIST;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return ENOSPC;
  case ERROR_FILENAME_EXCED_RANGE:
    return ENAMETOOLONG;
  case ERROR_INVALID_NAME:
  case ERROR_BAD_PATHNAME:
  case ERROR_DIRECTORY:
    return EINVAL;
  case ERROR_NOT_SAME_DEVICE:
    return EXDEV;
  case ERROR_NOT_ENOUGH_MEMORY:
  case ERROR_OUTOFMEMORY:
    return ENOMEM;
  default:
    return EIO;
  }
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

enum class PathKind { Missing, Regular, ReadOnly, Directory, Other };

// stat knows nothing of devices such as NUL, so the handle says what the path is.
PathKind KindOf(const wchar_t* path) {
  HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Something that is there but cannot be looked at is left to the open to refuse.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                          : PathKind::Regular;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  PathKind kind = PathKind::Other;
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) != 0) {
    const DWORD attributes = information.dwFileAttributes;
    kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0  ? PathKind::Directory
           : (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? PathKind::ReadOnly
                                                         : PathKind::Regular;
  }
  CloseHandle(handle);
  return kind;
}

// Everything up to and including the last separator.
std::size_t DirectoryLength(const wchar_t* path) {
  std::size_t end = std::wcslen(path);
  while (end > 0 && !IsSeparator(path[end - 1]) && path[end - 1] != L':') {
    --end;
  }
  return end;
}

// The longest name one directory holds.
constexpr std::size_t kMaxNameLength = 255;

// Shared with the console's handler thread, so only plain data of fixed size. The lock keeps
// the handler out while the new file is made, renamed or removed and while the old file is
// written in place; once the handler has it, it keeps it until the process ends.
SRWLOCK gLock = SRWLOCK_INIT;
// One new file an output's slot.
volatile LONG gNewFileExists[kMaxOutputsAtOnce] = {};
volatile LONG gInterrupted = 0;
wchar_t gNewFileName[kMaxOutputsAtOnce][kMaxWidePath] = {};

BOOL WINAPI RemoveNewFileAndEnd(DWORD /*event*/) {
  InterlockedExchange(&gInterrupted, 1);
  AcquireSRWLockExclusive(&gLock);
  for (std::size_t slot = 0; slot < kMaxOutputsAtOnce; ++slot) {
    if (gNewFileExists[slot] != 0) {
      DeleteFileW(gNewFileName[slot]);
      gNewFileExists[slot] = 0;
    }
  }
  return FALSE; // and so on to the default handler, which ends the process
}

void DeleteNewFile(std::size_t slot) {
  DeleteFileW(gNewFileName[slot]);
  gNewFileExists[slot] = 0;
}

// A name with a colon past the drive names a stream of a file, and the new file beside it
// would be a stream of that file too.
bool NamesStream(const wchar_t* path) {
  if (std::wcsncmp(path, L"\\\\?\\", 4) == 0 || std::wcsncmp(path, L"\\\\.\\", 4) == 0) {
    path += 4;
  }
  if (path[0] != L'\0' && path[1] == L':') {
    path += 2;
  }
  return std::wcschr(path, L':') != nullptr;
}

// A file held open by another program refuses the rename for a moment only, as a rule.
bool RenameOver(const wchar_t* written, const wchar_t* output, DWORD& error) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(written, output, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return true;
    }
    error = GetLastError();
    const bool held =
        error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || attempt == kRenameRetries) {
      return false;
    }
    Sleep(kRenameRetryMilliseconds);
  }
}

bool Failed(DWORD systemError, int& error) {
  error = ErrnoOf(systemError);
  return false;
}

} // namespace

// The POSIX files have their own record, and a build links one.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Output {
  std::size_t slot = 0; // of kMaxOutputsAtOnce, where its new file is kept
  wchar_t path[kMaxWidePath] = {};
  HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {

Output gOutputs[kMaxOutputsAtOnce];

} // namespace

std::FILE* OpenForReading(const char* path) {
  static wchar_t wide[kMaxWidePath];
  if (!WidePath(path, wide)) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  return _wfopen(wide, L"rb");
}

// ftell counts in 32 bits here, even in a 64-bit program.
std::int64_t SizeOfOpenFile(std::FILE* file) {
  // A pipe or a console seeks to an end that is no size.
  // The C runtime hands out its handles as integers.
  auto* const handle =
      reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); // NOLINT(performance-no-int-to-ptr)
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    errno = ESPIPE;
    return -1;
  }
  if (_fseeki64(file, 0, SEEK_END) != 0) {
    return -1;
  }
  return _ftelli64(file);
}

Output* FindOutput(std::size_t slot, const char* path, OutputKind& kind, int& error) {
  Output& output = gOutputs[slot];
  output.slot = slot;
  if (!WidePath(path, output.path)) {
    Failed(GetLastError(), error);
    return nullptr;
  }
  if (NamesStream(output.path)) {
    error = EINVAL;
    return nullptr;
  }
  const wchar_t* name = output.path + DirectoryLength(output.path);
  const PathKind found = KindOf(output.path);
  if (*name == L'\0') {
    error = found == PathKind::Directory ? EISDIR : ENOENT;
    return nullptr;
  }
  if (std::wcslen(name) > kMaxNameLength) {
    error = ENAMETOOLONG;
    return nullptr;
  }
  switch (found) {
  case PathKind::Directory:
    error = EISDIR;
    return nullptr;
  case PathKind::ReadOnly:
    error = EACCES;
    return nullptr;
  case PathKind::Other:
    kind = OutputKind::Direct; // NUL, CON, a pipe
    break;
  case PathKind::Missing:
    kind = OutputKind::Missing;
    break;
  case PathKind::Regular:
    kind = OutputKind::Regular;
    break;
  }
  return &output;
}

void ReleaseOutput(Output& /*output*/) {}

// Finding the output opens nothing here.
bool ReplacesAFile(const char* path) {
  OutputKind kind = OutputKind::Missing;
  int error = 0;
  return FindOutput(0, path, kind, error) != nullptr && kind == OutputKind::Regular;
}

void GuardWrite(bool on) { SetConsoleCtrlHandler(RemoveNewFileAndEnd, on ? TRUE : FALSE); }

void HoldEndingSignals(bool hold) {
  if (hold) {
    AcquireSRWLockExclusive(&gLock);
  } else {
    ReleaseSRWLockExclusive(&gLock);
  }
}

bool EndingSignalArrived() { return gInterrupted != 0; }

bool RandomBytes(unsigned char* bytes, std::size_t count, int& error) {
  for (std::size_t i = 0; i < count; ++i) {
    unsigned int random = 0;
    if (rand_s(&random) != 0) {
      return Failed(ERROR_GEN_FAILURE, error);
    }
    bytes[i] = static_cast<unsigned char>(random);
  }
  return true;
}

// Shared for deletion, so that the console's handler can remove it while it is open.
Step OpenNewFile(Output& output, const char* name, int& error) {
  const std::size_t directory = DirectoryLength(output.path);
  if (directory + kNewFileNameLength >= kMaxWidePath) {
    Failed(ERROR_FILENAME_EXCED_RANGE, error);
    return Step::Failed;
  }
  wchar_t* newName = gNewFileName[output.slot];
  std::wmemcpy(newName, output.path, directory);
  for (std::size_t i = 0; i <= kNewFileNameLength; ++i) {
    newName[directory + i] = static_cast<wchar_t>(name[i]); // letters, digits and dots only
  }
  AcquireSRWLockExclusive(&gLock);
  output.file = CreateFileW(newName, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
  const DWORD systemError = GetLastError();
  gNewFileExists[output.slot] = output.file != INVALID_HANDLE_VALUE ? 1 : 0;
  ReleaseSRWLockExclusive(&gLock);
  if (output.file != INVALID_HANDLE_VALUE) {
    return Step::Done;
  }
  Failed(systemError, error);
  if (systemError == ERROR_FILE_EXISTS || systemError == ERROR_ALREADY_EXISTS) {
    return Step::Taken;
  }
  return systemError == ERROR_ACCESS_DENIED ? Step::Refused : Step::Failed;
}

bool OpenDirectOutput(Output& output, int& error) {
  output.file = CreateFileW(output.path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return output.file != INVALID_HANDLE_VALUE || Failed(GetLastError(), error);
}

// Shared for writing, so that another run onto the same file waits for its lock rather than fail.
bool OpenOldFile(Output& output, bool& readable, int& error) {
  output.file = CreateFileW(output.path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  readable = output.file != INVALID_HANDLE_VALUE;
  if (!readable && GetLastError() == ERROR_ACCESS_DENIED) {
    return OpenDirectOutput(output, error);
  }
  return readable || Failed(GetLastError(), error);
}

// Every byte there is or may be, so that a file that grows stays locked.
bool LockOpenFile(Output& output, int& error) {
  OVERLAPPED whole{};
  return LockFileEx(output.file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0 ||
         Failed(GetLastError(), error);
}

bool MeasureOpenFile(Output& output, std::uint64_t& size, int& error) {
  LARGE_INTEGER found{};
  if (GetFileSizeEx(output.file, &found) == 0) {
    return Failed(GetLastError(), error);
  }
  size = static_cast<std::uint64_t>(found.QuadPart);
  return true;
}

bool RewindOpenFile(Output& output, int& error) {
  return SetFilePointerEx(output.file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0 ||
         Failed(GetLastError(), error);
}

bool ReadOpenFile(Output& output, std::uint8_t* bytes, std::size_t size, std::size_t& got, int& error) {
  got = 0;
  if (!RewindOpenFile(output, error)) {
    return false;
  }
  while (got < size) {
    const std::size_t left = size - got;
    const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD read = 0;
    if (ReadFile(output.file, bytes + got, chunk, &read, nullptr) == 0) {
      return Failed(GetLastError(), error);
    }
    if (read == 0) {
      break;
    }
    got += read;
  }
  return RewindOpenFile(output, error);
}

bool CutOpenFile(Output& output, std::uint64_t size, int& error) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return (SetFilePointerEx(output.file, at, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(output.file) != 0) ||
         Failed(GetLastError(), error);
}

bool WriteToOpenFile(Output& output, const std::uint8_t* bytes, std::size_t size, int& error) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (WriteFile(output.file, bytes, chunk, &written, nullptr) == 0 || written == 0) {
      return Failed(GetLastError(), error);
    }
    bytes += written;
    size -= written;
  }
  return true;
}

// The new file takes the directory's access control, as any new file there does.
void TakeOldOwnerAndMode(Output& /*output*/) {}

bool FlushOpenFile(Output& output, int& error) {
  return FlushFileBuffers(output.file) != 0 || Failed(GetLastError(), error);
}

bool CloseOpenFile(Output& output, int& error) {
  const bool closed = CloseHandle(output.file) != 0 || Failed(GetLastError(), error);
  output.file = INVALID_HANDLE_VALUE;
  return closed;
}

// The directory took the new file, so a refused rename means the old file is held open or
// kept read-only by another program: writing it in place might cut it short, so no rename
// here is a refusal.
Step RenameNewFile(const Output& output, int& error) {
  AcquireSRWLockExclusive(&gLock);
  SetFileAttributesW(gNewFileName[output.slot], FILE_ATTRIBUTE_NORMAL);
  DWORD systemError = 0;
  const bool renamed = RenameOver(gNewFileName[output.slot], output.path, systemError);
  if (renamed) {
    gNewFileExists[output.slot] = 0;
  } else {
    DeleteNewFile(output.slot);
  }
  ReleaseSRWLockExclusive(&gLock);
  if (renamed) {
    return Step::Done;
  }
  Failed(systemError, error);
  return Step::Failed;
}

void RemoveNewFile(const Output& output) {
  AcquireSRWLockExclusive(&gLock);
  DeleteNewFile(output.slot);
  ReleaseSRWLockExclusive(&gLock);
}

// MoveFileExW wrote the rename through to disk.
bool FlushDirectory(const Output& /*output*/, int& /*error*/) { return true; }
