#pragma once

#include <cstdint>
#include <vector>

#include "tileset/tile_set.h"

// The picture of a tile set: its 256 tiles of 8 x 8 pixels in a grid of 16 by 16, tile n at
// column n mod 16 and row n div 16, so 128 x 128 pixels, each drawn as a square of
// `scale` x `scale`.
//
// A pixel of a tile row takes the colour in the row's colour byte for set pixels (the low
// nibble in TVK order) or for clear ones (the high nibble). Colour 0 is transparent, as the
// border shows through it on the MSX; colour i from 1 to 15 is palette entry i, whose first
// byte holds red in bits 6-4 and blue in bits 2-0 and whose second byte green in bits 2-0,
// each level v of 0-7 becoming round(v * 255 / 7).

constexpr int kTilesAcross = 16;
constexpr int kTileSide = 8;
constexpr int kPictureSide = kTilesAcross * kTileSide; // in pixels, at scale 1
constexpr int kMinScale = 1;
constexpr int kMaxScale = 16;
constexpr int kDefaultScale = 4;

// Rows from the top, pixels from the left, 4 bytes each: red, green, blue and alpha, where
// alpha is 0 for a transparent pixel and 255 for every other.
struct TilePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> uRgba;
};

// `scale` runs from kMinScale to kMaxScale.
TilePicture DrawTileSet(const TileSet& tiles, int scale);
