#pragma once

#include <algorithm>

#include "tileset/tile_set.h"

// A tile set filled with a mark, so that a load that must not touch it can be checked.
inline TileSet MarkedTileSet() {
  TileSet tiles;
  tiles.uPalette.fill(0x5A);
  tiles.uPatterns.fill(0x5A);
  tiles.uColours.fill(0x5A);
  return tiles;
}

inline bool StillMarked(const TileSet& tiles) {
  const auto marked = [](std::uint8_t b) { return b == 0x5A; };
  return std::all_of(tiles.uPalette.begin(), tiles.uPalette.end(), marked) &&
         std::all_of(tiles.uPatterns.begin(), tiles.uPatterns.end(), marked) &&
         std::all_of(tiles.uColours.begin(), tiles.uColours.end(), marked);
}
