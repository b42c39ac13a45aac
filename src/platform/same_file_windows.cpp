#include "platform/file_system.h"

#include "platform/wide_path_windows.h"

namespace {

struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
};

// Opens the file for no access at all, so that a file another program holds still answers.
bool IdOf(const char* path, FileId& id) {
  static wchar_t wide[kMaxWidePath];
  if (!WidePath(path, wide)) {
    return false;
  }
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

} // namespace

bool AreSameFile(const char* first, const char* second) {
  FileId one;
  FileId other;
  return IdOf(first, one) && IdOf(second, other) && one.volume == other.volume && one.high == other.high &&
         one.low == other.low;
}
