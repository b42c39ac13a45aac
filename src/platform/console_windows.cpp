#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

// The C runtime's arguments and console output go through the ANSI code page, which holds
// only a few of the characters a name may have; the wide command line and calls hold them all.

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

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name ends at the first blank outside quotes, and takes no backslash escapes.
const wchar_t* SkipProgramName(const wchar_t* line) {
  bool quoted = false;
  while (*line != L'\0' && (quoted || !IsBlank(*line))) {
    quoted = *line == L'"' ? !quoted : quoted;
    ++line;
  }
  return line;
}

// One argument, from `line` on: 2n backslashes and a quote are n backslashes and the quote
// opens or closes a quoted part; 2n+1 backslashes and a quote are n backslashes and the quote
// itself; inside a quoted part, two quotes are one, and the part goes on.
std::wstring NextArgument(const wchar_t*& line) {
  std::wstring argument;
  bool quoted = false;
  for (;;) {
    std::size_t backslashes = 0;
    while (*line == L'\\') {
      ++line;
      ++backslashes;
    }
    bool literal = true;
    if (*line == L'"') {
      if (backslashes % 2 == 0) {
        if (quoted && line[1] == L'"') {
          ++line;
        } else {
          literal = false;
          quoted = !quoted;
        }
      }
      backslashes /= 2;
    }
    argument.append(backslashes, L'\\');
    if (*line == L'\0' || (!quoted && IsBlank(*line))) {
      return argument;
    }
    if (literal) {
      argument += *line;
    }
    ++line;
  }
}

// The command line split as the C runtime splits it (Microsoft's rules since Visual C++ 2008,
// which CommandLineToArgvW does not follow for two quotes inside a quoted part), in UTF-8.
std::vector<std::string> SplitCommandLine(const wchar_t* line) {
  std::vector<std::string> arguments;
  const wchar_t* name = line;
  line = SkipProgramName(line);
  std::wstring program(name, line);
  program.erase(std::remove(program.begin(), program.end(), L'"'), program.end());
  arguments.push_back(Utf8Of(program.c_str()));
  for (;;) {
    while (IsBlank(*line)) {
      ++line;
    }
    if (*line == L'\0') {
      return arguments;
    }
    arguments.push_back(Utf8Of(NextArgument(line).c_str()));
  }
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
  texts = SplitCommandLine(GetCommandLineW());
  fellBack = texts.size() != static_cast<std::size_t>(argc);
  if (fellBack) {
    return argv; // the C runtime's own split, which is better than none
  }
  pointers.clear();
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
