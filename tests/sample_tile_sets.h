#pragma once

#include <algorithm>

#include "tileset/tile_set.h"

// Tile sets for the tests of the formats and their files.

// A tile set filled with a mark, so that a load that must not touch it can be checked.
inline TileSet MarkedTileSet() {
  TileSet tiles;
  tiles.uPalette.fill(0x5A);
  tiles.uPatterns.fill(0x5A);
  tiles.uColours.fill(0x5A);
  return tiles;
}

inline bool SameTiles(const TileSet& a, const TileSet& b) {
  return a.uPalette == b.uPalette && a.uPatterns == b.uPatterns && a.uColours == b.uColours;
}

// A tile set whose blocks differ from one another and from byte to byte.
inline TileSet SampleTileSet() {
  TileSet tiles;
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    tiles.uPatterns[i] = static_cast<std::uint8_t>(i * 3 + 1);
    tiles.uColours[i] = static_cast<std::uint8_t>(i * 5 + 2);
  }
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    tiles.uPalette[i] = static_cast<std::uint8_t>(0xE0 + i);
  }
  return tiles;
}

inline bool StillMarked(const TileSet& tiles) {
  const auto marked = [](std::uint8_t b) { return b == 0x5A; };
  return std::all_of(tiles.uPalette.begin(), tiles.uPalette.end(), marked) &&
         std::all_of(tiles.uPatterns.begin(), tiles.uPatterns.end(), marked) &&
         std::all_of(tiles.uColours.begin(), tiles.uColours.end(), marked);
}
