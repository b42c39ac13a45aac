#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "picture/tile_picture.h"
#include "png/image.h"
#include "tileset/tile_set.h"

// Small pictures for the import's tests, made cell by cell: a cell is the square of `scale`
// x `scale` pixels that one pixel of a tile set's picture becomes.

// Every pixel transparent black.
DecodedImage RgbaPicture(int scale, int tileRows);

// Every pixel index 0.
DecodedImage IndexedPicture(int scale, int tileRows, const std::vector<Rgba>& palette);

void PaintCell(DecodedImage& image, int scale, int cellX, int cellY, const Rgba& colour);
void PaintIndex(DecodedImage& image, int scale, int cellX, int cellY, std::uint8_t uIndex);
void PaintPixel(DecodedImage& image, int x, int y, const Rgba& colour);

// The drawn picture as RGBA, each pixel its palette entry.
DecodedImage DecodedOf(const IndexedImage& picture);

// The picture of `tiles` as an indexed picture: each pixel the index the tile set gives it,
// the palette the tile set's, entry 0 transparent.
DecodedImage IndexedPictureOf(const TileSet& tiles, int scale);

inline bool operator==(const Rgba& first, const Rgba& second) {
  return first.red == second.red && first.green == second.green && first.blue == second.blue &&
         first.alpha == second.alpha;
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& colour) {
  return out << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue} << ","
             << int{colour.alpha};
}

constexpr Rgba kClear = {0, 0, 0, 0};

constexpr Rgba Opaque(std::uint8_t uRed, std::uint8_t uGreen, std::uint8_t uBlue) {
  return {uRed, uGreen, uBlue, 255};
}
