// Asks the C runtime for rand_s, which draws on the system's random source.
#define _CRT_RAND_S // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#include <cstdlib>

#include "tileset/file_system.h"

#include <cerrno>
#include <cwchar>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Every name goes to the system as UTF-16 through the wide calls, as a full path with the
// \\?\ prefix where it is long, so that any name the system can hold works.

namespace {

// The longest path the wide calls take.
constexpr DWORD kMaxWidePath = 32768;
constexpr int kMaxNameAttempts = 100;
// ".zandrel-", ten random characters, ".tmp"
constexpr DWORD kNewFileNameLength = 23;
// How long a file held open by another program, such as a virus scanner, is waited for.
constexpr int kRenameRetries = 20;
constexpr DWORD kRenameRetryMilliseconds = 50;

WriteResult Fail(WriteResult result, int error, FileFault& fault) {
  fault.error = error;
  return result;
}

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

// The UTF-16 form of a UTF-8 path, made full and given the \\?\ prefix once it, or the name of
// a new file beside it, would pass the old limit of 260 characters (the prefix turns off the
// system's own handling of "." and "..", which the full path has done).
bool WidePath(const char* path, wchar_t (&wide)[kMaxWidePath]) {
  wchar_t given[kMaxWidePath];
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, given, kMaxWidePath) == 0) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  wchar_t full[kMaxWidePath];
  const DWORD length = GetFullPathNameW(given, kMaxWidePath, full, nullptr);
  if (length + kNewFileNameLength < MAX_PATH || std::wcsncmp(given, L"\\\\?\\", 4) == 0) {
    std::wcscpy(wide, given);
    return true;
  }
  if (length >= kMaxWidePath - 8) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  const bool unc = IsSeparator(full[0]) && IsSeparator(full[1]);
  std::wcscpy(wide, unc ? L"\\\\?\\UNC" : L"\\\\?\\");
  std::wcscat(wide, unc ? full + 1 : full);
  return true;
}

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

bool WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (WriteFile(file, bytes, chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

// Writes through an open handle; `flush` for a file on disk, which devices are not.
WriteResult WriteOpenFile(HANDLE file, const std::uint8_t* bytes, std::size_t size, bool flush,
                          FileFault& fault) {
  const bool done = WriteAll(file, bytes, size) && (!flush || FlushFileBuffers(file) != 0);
  const DWORD error = GetLastError();
  const bool closed = CloseHandle(file) != 0;
  if (!done || !closed) {
    return Fail(WriteResult::CannotWrite, ErrnoOf(done ? GetLastError() : error), fault);
  }
  return WriteResult::Written;
}

// Never creates: an old file that vanished is not made again.
WriteResult WriteInPlace(const wchar_t* path, bool onDisk, const std::uint8_t* bytes, std::size_t size,
                         FileFault& fault) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            onDisk ? TRUNCATE_EXISTING : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return Fail(WriteResult::CannotCreate, ErrnoOf(GetLastError()), fault);
  }
  return WriteOpenFile(file, bytes, size, onDisk, fault);
}

// --- The new file, and the console events that must not leave it behind.

// Read by the console's handler thread, so only plain data of fixed size.
volatile LONG gNewFileExists = 0;
wchar_t gNewFileName[kMaxWidePath] = {};

BOOL WINAPI RemoveNewFile(DWORD /*event*/) {
  if (gNewFileExists != 0) {
    DeleteFileW(gNewFileName);
  }
  return FALSE; // and so on to the default handler, which ends the process
}

// Everything up to and including the last separator.
std::size_t DirectoryLength(const wchar_t* path) {
  std::size_t end = std::wcslen(path);
  while (end > 0 && !IsSeparator(path[end - 1]) && path[end - 1] != L':') {
    --end;
  }
  return end;
}

bool PickNewFileName(const wchar_t* target) {
  constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t kRandomLength = 10;
  const std::size_t directory = DirectoryLength(target);
  if (directory + kRandomLength + 16 >= kMaxWidePath) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::wmemcpy(gNewFileName, target, directory);
  wchar_t* next = gNewFileName + directory;
  for (const wchar_t c : L".zandrel-") {
    if (c != L'\0') {
      *next++ = c;
    }
  }
  for (std::size_t i = 0; i < kRandomLength; ++i) {
    unsigned int random = 0;
    if (rand_s(&random) != 0) {
      SetLastError(ERROR_GEN_FAILURE);
      return false;
    }
    *next++ = kLetters[random % (sizeof kLetters / sizeof kLetters[0] - 1)];
  }
  std::wcscpy(next, L".tmp");
  return true;
}

// Creates the new file under a fresh random name, never through an existing one; shared for
// deletion, so that the console's handler can remove it while it is open.
HANDLE CreateNewFile(const wchar_t* target) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    if (!PickNewFileName(target)) {
      return INVALID_HANDLE_VALUE;
    }
    HANDLE file = CreateFileW(gNewFileName, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      gNewFileExists = 1;
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      return INVALID_HANDLE_VALUE;
    }
  }
  return INVALID_HANDLE_VALUE;
}

void ForgetNewFile(bool renamed) {
  if (!renamed) {
    DeleteFileW(gNewFileName);
  }
  gNewFileExists = 0;
}

// A file held open by another program refuses the rename for a moment only, as a rule.
bool RenameOver(const wchar_t* output, DWORD& error) {
  const wchar_t* written = gNewFileName;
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

enum class Replacement { Replaced, Failed, Refused };

Replacement Replace(const wchar_t* target, const std::uint8_t* bytes, std::size_t size, WriteResult& result,
                    FileFault& fault) {
  HANDLE file = CreateNewFile(target);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    fault.error = ErrnoOf(error);
    result = WriteResult::CannotCreate;
    return error == ERROR_ACCESS_DENIED ? Replacement::Refused : Replacement::Failed;
  }
  result = WriteOpenFile(file, bytes, size, true, fault);
  if (result != WriteResult::Written) {
    ForgetNewFile(false);
    return Replacement::Failed;
  }
  SetFileAttributesW(gNewFileName, FILE_ATTRIBUTE_NORMAL);
  DWORD error = 0;
  const bool renamed = RenameOver(target, error);
  ForgetNewFile(renamed);
  if (renamed) {
    return Replacement::Replaced;
  }
  // The directory took the new file, so a refused rename means the old file is held open or
  // kept read-only by another program: writing it in place might cut it short.
  fault.error = ErrnoOf(error);
  result = WriteResult::CannotWrite;
  return Replacement::Failed;
}

// The longest name one directory holds.
constexpr std::size_t kMaxNameLength = 255;

WriteResult WriteWide(const wchar_t* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  const wchar_t* name = path + DirectoryLength(path);
  if (*name == L'\0') {
    return Fail(WriteResult::CannotCreate, KindOf(path) == PathKind::Directory ? EISDIR : ENOENT, fault);
  }
  if (std::wcslen(name) > kMaxNameLength) {
    return Fail(WriteResult::CannotCreate, ENAMETOOLONG, fault);
  }
  switch (KindOf(path)) {
  case PathKind::Other:
    return WriteInPlace(path, false, bytes, size, fault); // NUL, CON, a pipe
  case PathKind::Directory:
    return Fail(WriteResult::CannotCreate, EISDIR, fault);
  case PathKind::ReadOnly:
    return Fail(WriteResult::CannotCreate, EACCES, fault);
  case PathKind::Missing: {
    WriteResult result = WriteResult::CannotCreate;
    Replace(path, bytes, size, result, fault);
    return result;
  }
  case PathKind::Regular:
    break;
  }
  WriteResult result = WriteResult::CannotCreate;
  if (Replace(path, bytes, size, result, fault) == Replacement::Refused) {
    // A directory that takes no new files can still hold a writable file.
    return WriteInPlace(path, true, bytes, size, fault);
  }
  return result;
}

} // namespace

std::FILE* OpenForReading(const char* path) {
  static wchar_t wide[kMaxWidePath];
  if (!WidePath(path, wide)) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  return _wfopen(wide, L"rb");
}

WriteResult WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  static wchar_t wide[kMaxWidePath];
  if (!WidePath(path, wide)) {
    return Fail(WriteResult::CannotCreate, ErrnoOf(GetLastError()), fault);
  }
  SetConsoleCtrlHandler(RemoveNewFile, TRUE);
  const WriteResult result = WriteWide(wide, bytes, size, fault);
  SetConsoleCtrlHandler(RemoveNewFile, FALSE);
  return result;
}
