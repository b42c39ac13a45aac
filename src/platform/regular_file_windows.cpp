#include "platform/regular_file.h"

#include "platform/wide_path_windows.h"

std::int64_t RegularFileSize(const char* path) {
  static wchar_t name[kMaxWidePath];
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!WidePath(path, name) || GetFileAttributesExW(name, GetFileExInfoStandard, &data) == 0 ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}
