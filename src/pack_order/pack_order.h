#pragma once

#include <cstddef>

#include "tileset/tile_set.h"

// The packed size of a tile set's pattern and colour tables together, each a ZX0 stream of
// the bytes an SC4 file holds (the leftmost pixel in bit 7, the set colour in the high nibble).
std::size_t PackedTablesSize(const TileSet& tiles);

// The tile set with every row's bytes chosen among those that show the same pixels (a row of
// two colours as it is or inverted with its colours swapped; a row of one colour as pattern
// 0x00, 0xFF or any with that colour in both nibbles), so that PackedTablesSize is as small as
// this search finds and never above the tile set's own: a few rules for every row, then each
// pair of colours' rows all one way round, searched from a few starts by turning one pair at a
// time while any turn packs smaller, in at most 120 packings. Deterministic. The palette stays
// as it is.
TileSet PackOrderOf(const TileSet& tiles);
