#pragma once

#include <optional>

#include "tileset/tile_set.h"

// The kind of tile set a file name's ending names, in any case: .sc4 or .tvk.
std::optional<TileKind> TileKindOfName(const char* path);

inline bool NamesATileSet(const char* path) { return TileKindOfName(path).has_value(); }
