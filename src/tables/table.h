#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tileset/tile_set.h"
#include "zx0/zx0_version.h"

// A named table of bytes, as a program for the MSX includes it: the name that follows the
// program's own ("patterns" of "tiles_patterns") and the bytes. Its bytes fall into units,
// each a tile's 8 pattern rows or a colour's 2 palette bytes, which the text formats number.
// A packed table's bytes are its stream, named with the packing after the suffix
// ("tiles_patterns_zx0"), and it keeps the size it unpacks to.
struct Table {
  std::string suffix;
  std::vector<std::uint8_t> bytes;
  const char* unit;              // "tile"
  std::size_t unitSize;          // bytes a unit
  const char* packing = nullptr; // "zx0" where the bytes are a packed stream
  std::size_t unpackedSize = 0;  // what a packed stream unpacks to
};

// The name of the table's bytes after the program's own: "patterns", or "patterns_zx0".
std::string LabelOf(const Table& table);

// Each table packed as one ZX0 stream of `version`; its units become the stream's bytes.
std::vector<Table> PackedTables(const std::vector<Table>& tables, Zx0Version version);

// The tile set's three tables as screen-4 video memory holds them, in the order of the SC4
// file: "patterns" (the leftmost pixel in bit 7), "colours" (the set pixels' colour in the high
// nibble) and "palette" (per colour 0RRR0BBB, 00000GGG).
std::vector<Table> TileSetTables(const TileSet& tiles);
