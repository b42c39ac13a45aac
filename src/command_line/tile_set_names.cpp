#include "command_line/tile_set_names.h"

#include <cstring>

bool EndsWith(const char* text, const char* ending) {
  const std::size_t length = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  if (length < endingLength) {
    return false;
  }
  for (std::size_t i = 0; i < endingLength; ++i) {
    const char c = text[length - endingLength + i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != ending[i]) {
      return false;
    }
  }
  return true;
}

std::optional<TileKind> TileKindOfName(const char* path) {
  if (EndsWith(path, ".sc4")) {
    return TileKind::Sc4;
  }
  if (EndsWith(path, ".tvk")) {
    return TileKind::Tvk;
  }
  return std::nullopt;
}
