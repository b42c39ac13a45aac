#pragma once

#include <array>
#include <cstdint>

#include "picture/import_palette.h"
#include "picture/picture_import.h"

// One row of a tile: an index a pixel, from the left.
using RowIndices = std::array<std::uint8_t, kRowPixels>;

// The two bytes of a tile row in TVK order: the leftmost pixel in bit 0 of the pattern, the
// set colour in the low nibble of the colour byte.
struct RowBytes {
  std::uint8_t uPattern = 0;
  std::uint8_t uColour = 0;
};

// A bit for each index the row holds.
unsigned IndexMask(const RowIndices& indices);

// For a row of at most two indices: the higher is set, the lower clear; a row of one index c
// is pattern 0x00 and colour c x 0x11.
RowBytes EncodeRow(const RowIndices& indices);

// As EncodeRow, but a row that shows what `base` shows keeps its bytes, and a row of both of
// the base row's two colours keeps its colour byte. Indices count as the same where they are,
// or where P gives both of them, from 1 to 15, the same colour.
RowBytes EncodeRowOnBase(const RowIndices& indices, const RowBytes& base, const ImportPalette& palette);

// Whether each of the 8 cells has the colour `row` shows at its place, in either alpha: the
// colour of its index in P, colour 0 for index 0.
bool ShowsTheColoursOf(const GridCell* cells, const RowBytes& row, const ImportPalette& palette);
