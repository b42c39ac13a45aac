#include "command_line/quoted.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HoldsControl(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (IsControl(static_cast<unsigned char>(*c))) {
      return true;
    }
  }
  return false;
}

// One control character inside $'...'.
void AppendEscape(unsigned char c, std::string& quoted) {
  static constexpr char kNamed[] = "\a\b\t\n\v\f\r";
  static constexpr char kLetters[] = "abtnvfr";
  const char* named = c != 0 ? std::strchr(kNamed, c) : nullptr;
  if (named != nullptr) {
    quoted += '\\';
    quoted += kLetters[named - kNamed];
    return;
  }
  char octal[5];
  std::snprintf(octal, sizeof octal, "\\%03o", c);
  quoted += octal;
}

} // namespace

std::string Quoted(const char* text) {
  if (!HoldsControl(text)) {
    return text;
  }
  std::string quoted;
  for (const char* c = text; *c != '\0';) {
    if (IsControl(static_cast<unsigned char>(*c))) {
      quoted += "$'";
      for (; *c != '\0' && IsControl(static_cast<unsigned char>(*c)); ++c) {
        AppendEscape(static_cast<unsigned char>(*c), quoted);
      }
      quoted += '\'';
      continue;
    }
    quoted += '\'';
    for (; *c != '\0' && !IsControl(static_cast<unsigned char>(*c)); ++c) {
      quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    }
    quoted += '\'';
  }
  return quoted;
}
