#include "platform/wide_path_windows.h"

#include <cwchar>

#include "platform/file_steps.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

} // namespace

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
