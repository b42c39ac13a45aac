#include "command_line/tile_set_names.h"

#include "text/ending.h"

std::optional<TileKind> TileKindOfName(const char* path) {
  if (EndsWith(path, ".sc4")) {
    return TileKind::Sc4;
  }
  if (EndsWith(path, ".tvk")) {
    return TileKind::Tvk;
  }
  return std::nullopt;
}
