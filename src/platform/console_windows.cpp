#include "platform/console.h"

#include <cstdarg>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

// The C runtime's arguments and console output go through the ANSI code page, which holds
// only a few of the characters a name may have; the wide calls hold them all.

namespace {

std::string Utf8Of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.resize(std::string::traits_type::length(text.c_str()));
  return text;
}

std::wstring WideOf(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

HANDLE ConsoleOf(std::FILE* stream) {
  // The C runtime hands out its handles as integers.
  auto* const handle =
      reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); // NOLINT(performance-no-int-to-ptr)
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

} // namespace

char** Utf8Arguments(int argc, char** argv, bool& fellBack) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  fellBack = wide == nullptr || count != argc;
  if (fellBack) {
    if (wide != nullptr) {
      LocalFree(static_cast<HLOCAL>(wide));
    }
    return argv; // the C runtime's own split, which is better than none
  }
  texts.reserve(static_cast<std::size_t>(count));
  pointers.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    texts.push_back(Utf8Of(wide[i]));
  }
  LocalFree(static_cast<HLOCAL>(wide));
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers.data();
}

void Print(std::FILE* stream, const char* format, ...) { // NOLINT(cert-dcl50-cpp): see the header
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();

  // Anywhere but a console, such as a pipe or a file, the bytes go out as UTF-8.
  HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    std::fputs(text.c_str(), stream);
    return;
  }
  std::fflush(stream);
  const std::wstring wide = WideOf(text);
  DWORD written = 0;
  WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}
