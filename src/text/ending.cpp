/*
 * Compares the tail of the text with the ending byte by byte, lowering only the text's side, so an
 * ending that holds a capital matches nothing.
 */
#include "text/ending.h"

#include <cstring>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool EndsWith(const char* text, const char* ending) {
  const std::size_t length = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  if (length < endingLength) {
    return false;
  }
  const char* tail = text + (length - endingLength);
  for (std::size_t i = 0; i < endingLength; ++i) {
    if (Lower(tail[i]) != ending[i]) {
      return false;
    }
  }
  return true;
}
