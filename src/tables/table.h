#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tileset/tile_set.h"

// A named table of bytes, as a program for the MSX includes it: the name that follows the
// program's own ("patterns" of "tiles_patterns") and the bytes. Its bytes fall into units,
// each a tile's 8 pattern rows or a colour's 2 palette bytes, which the text formats number.
struct Table {
  std::string suffix;
  std::vector<std::uint8_t> bytes;
  const char* unit;     // "tile"
  std::size_t unitSize; // bytes a unit
};

// The tile set's three tables as screen-4 video memory holds them, in the order of the SC4
// file: "patterns" (the leftmost pixel in bit 7), "colours" (the set pixels' colour in the high
// nibble) and "palette" (per colour 0RRR0BBB, 00000GGG).
std::vector<Table> TileSetTables(const TileSet& tiles);
