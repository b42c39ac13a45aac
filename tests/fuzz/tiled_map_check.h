#pragma once

// Any bytes as a map of Tiled's, in the syntax given, and as a tileset: the first byte picks the
// layer asked for and the empty tile. A map read must be a whole name table, and every refusal
// must give a reason. Each syntax's fuzz target calls this with its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tiled/tiled_map.h"

inline void CheckTiledInput(const std::uint8_t* data, std::size_t size, TiledSyntax syntax) {
  if (size == 0) {
    return;
  }
  const char* layer = (data[0] & 1) != 0 ? "a" : nullptr;
  const auto empty = static_cast<std::uint8_t>(data[0] >> 1);
  TiledMap map;
  MapFault fault;
  const MapResult result = ReadTiledMap(data + 1, size - 1, syntax, layer, empty, map, fault);
  if (result == MapResult::Read) {
    const bool whole =
        map.width >= 1 && map.width <= 256 && map.height >= 1 && map.height <= 256 && map.scale >= 1 &&
        map.scale <= 16 &&
        map.names.size() == static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    if (!whole) {
      std::abort();
    }
  } else if (fault.reason[0] == 0) {
    std::abort();
  }
  MapFault tilesetFault;
  if (CheckTiledTileset(data + 1, size - 1, syntax, 1 + data[0] % 16, tilesetFault) != MapResult::Read &&
      tilesetFault.reason[0] == 0) {
    std::abort();
  }
}
