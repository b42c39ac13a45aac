#include "platform/file_system.h"

#include <cwchar>

#include "platform/wide_path_windows.h"

namespace {

struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
};

// Opens the file for no access at all, so that a file another program holds still answers; a
// directory answers too.
bool IdOfWide(const wchar_t* wide, FileId& id) {
  HANDLE file = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  id = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
  return known;
}

bool IdOf(const char* path, FileId& id) {
  static wchar_t wide[kMaxWidePath];
  return WidePath(path, wide) && IdOfWide(wide, id);
}

bool SameId(const FileId& one, const FileId& other) {
  return one.volume == other.volume && one.high == other.high && one.low == other.low;
}

// The path made full, "." and ".." taken away; false where it cannot be.
bool FullPath(const char* path, wchar_t (&full)[kMaxWidePath]) {
  static wchar_t wide[kMaxWidePath];
  if (!WidePath(path, wide)) {
    return false;
  }
  const DWORD length = GetFullPathNameW(wide, kMaxWidePath, full, nullptr);
  return length > 0 && length < kMaxWidePath;
}

// Cuts a full path at its last separator, leaving the directory in `full`; answers the name.
const wchar_t* CutName(wchar_t* full) {
  wchar_t* end = full + std::wcslen(full);
  while (end > full && end[-1] != L'\\' && end[-1] != L'/') {
    --end;
  }
  if (end == full) {
    return full;
  }
  end[-1] = L'\0';
  return end;
}

bool SameText(const wchar_t* one, const wchar_t* other) {
  return CompareStringOrdinal(one, -1, other, -1, TRUE) == CSTR_EQUAL;
}

} // namespace

bool AreSameFile(const char* first, const char* second) {
  FileId one;
  FileId other;
  return IdOf(first, one) && IdOf(second, other) && SameId(one, other);
}

// Windows takes a name in any case for the same file.
bool AreOneOutput(const char* first, const char* second) {
  if (AreSameFile(first, second)) {
    return true;
  }
  static wchar_t one[kMaxWidePath];
  static wchar_t other[kMaxWidePath];
  if (!FullPath(first, one) || !FullPath(second, other)) {
    return false;
  }
  const wchar_t* oneName = CutName(one);
  const wchar_t* otherName = CutName(other);
  if (!SameText(oneName, otherName)) {
    return false;
  }
  FileId oneDirectory;
  FileId otherDirectory;
  return SameText(one, other) || (IdOfWide(one, oneDirectory) && IdOfWide(other, otherDirectory) &&
                                  SameId(oneDirectory, otherDirectory));
}
