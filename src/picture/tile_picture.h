#pragma once

#include <cstdint>

#include "png/image.h"
#include "tileset/tile_set.h"

// The picture of a tile set: its 256 tiles of 8 x 8 pixels in a grid of 16 by 16, tile n at
// column n mod 16 and row n div 16, so 128 x 128 pixels, each drawn as a square of
// `scale` x `scale`.
//
// A pixel of a tile row takes the colour index in the row's colour byte for set pixels (the
// low nibble in TVK order) or for clear ones (the high nibble). The palette is the tile set's:
// entry i is palette entry i, whose first byte holds red in bits 6-4 and blue in bits 2-0 and
// whose second byte green in bits 2-0, each level v of 0-7 becoming round(v * 255 / 7). Entry 0
// is transparent, as the border shows through colour 0 on the MSX, but keeps its colour, so
// that the import can take the palette back whole; entries 1 to 15 are opaque.

constexpr int kTilesAcross = 16;
constexpr int kTileSide = 8;
constexpr int kPictureSide = kTilesAcross * kTileSide; // in pixels, at scale 1
constexpr int kMinScale = 1;
constexpr int kMaxScale = 16;
constexpr int kDefaultScale = 4;

// `scale` runs from kMinScale to kMaxScale.
IndexedImage DrawTileSet(const TileSet& tiles, int scale);

// A name table to draw: `width` x `height` tile numbers row by row, each taken from the tiles
// of its bank, a bank being `bankHeight` rows of cells (0: one bank for all).
struct NamesToDraw {
  int width = 0;
  int height = 0;
  const std::uint8_t* uNames = nullptr;
  const TileSet* tiles = nullptr; // one for each bank; the first gives the palette
  int bankHeight = 0;
};

// The picture of a name table as the tiles show it, drawn as DrawTileSet draws a tile set:
// 8 x scale pixels a cell, colour 0 transparent.
IndexedImage DrawNames(const NamesToDraw& names, int scale);
