#include "tables/identifier.h"

#include <algorithm>

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool IsIdentifier(const std::string& text) {
  return !text.empty() && !IsDigit(text[0]) &&
         std::all_of(text.begin(), text.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

std::string IdentifierOfPath(const char* path) {
  std::string stem = path;
  const std::size_t slash = stem.find_last_of("/\\");
  if (slash != std::string::npos) {
    stem.erase(0, slash + 1);
  }
  const std::size_t dot = stem.find_last_of('.');
  if (dot != std::string::npos) {
    stem.erase(dot);
  }
  for (char& c : stem) {
    if (!IsLetter(c) && !IsDigit(c)) {
      c = '_';
    }
  }
  if (!stem.empty() && IsDigit(stem[0])) {
    stem.insert(0, "_");
  }
  return stem;
}
