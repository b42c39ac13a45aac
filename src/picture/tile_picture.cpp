#include "picture/tile_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "picture/colour_levels.h"

namespace {

constexpr auto kAcross = static_cast<std::size_t>(kTilesAcross);
constexpr auto kSide = static_cast<std::size_t>(kTileSide);
constexpr auto kLinePixels = static_cast<std::size_t>(kPictureSide);

// One line of the picture at scale 1, one colour index a pixel.
using Line = std::array<std::uint8_t, kLinePixels>;

std::array<Rgba, kIndexedColours> ColoursOf(const std::array<std::uint8_t, kPaletteSize>& uPalette) {
  std::array<Rgba, kIndexedColours> colours{};
  for (int i = 0; i < kIndexedColours; ++i) {
    colours[static_cast<std::size_t>(i)] = DrawnColour(LevelsOfEntry(uPalette, i));
  }
  // Drawn in colour 0 all the same, so that the picture keeps the whole palette.
  colours[0].alpha = 0;
  return colours;
}

// Line `y` at scale 1: the same row of each of the 16 tiles of its tile row, bit 0 of a TVK
// pattern byte its leftmost pixel.
void DrawLine(const TileSet& tiles, std::size_t y, Line& line) {
  for (std::size_t column = 0; column < kAcross; ++column) {
    const std::size_t row = ((y / kSide) * kAcross + column) * kSide + y % kSide;
    const unsigned pattern = tiles.uPatterns[row];
    const auto uSet = static_cast<std::uint8_t>(tiles.uColours[row] & 0x0Fu);
    const auto uClear = static_cast<std::uint8_t>(tiles.uColours[row] >> 4u);
    for (std::size_t x = 0; x < kSide; ++x) {
      line[column * kSide + x] = ((pattern >> x) & 1u) != 0 ? uSet : uClear;
    }
  }
}

// Writes `line` with each pixel `scale` wide, two a byte, the left one in the high nibble. A
// picture line is 128 x scale pixels, so it fills its bytes exactly.
void WidenLine(const Line& line, std::size_t scale, std::uint8_t* uPacked) {
  bool high = true;
  for (const std::uint8_t uIndex : line) {
    for (std::size_t i = 0; i < scale; ++i) {
      if (high) {
        *uPacked = static_cast<std::uint8_t>(uIndex << 4u);
      } else {
        *uPacked++ |= uIndex;
      }
      high = !high;
    }
  }
}

} // namespace

IndexedImage DrawTileSet(const TileSet& tiles, int scale) {
  IndexedImage picture;
  picture.width = kPictureSide * scale;
  picture.height = kPictureSide * scale;
  picture.palette = ColoursOf(tiles.uPalette);
  const auto times = static_cast<std::size_t>(scale);
  const std::size_t lineBytes = static_cast<std::size_t>(picture.width) / 2;
  picture.uRows.resize(lineBytes * static_cast<std::size_t>(picture.height));
  Line line{};
  std::uint8_t* uAt = picture.uRows.data();
  for (std::size_t y = 0; y < kLinePixels; ++y) {
    DrawLine(tiles, y, line);
    WidenLine(line, times, uAt);
    for (std::size_t copy = 1; copy < times; ++copy) {
      std::copy_n(uAt, lineBytes, uAt + copy * lineBytes);
    }
    uAt += times * lineBytes;
  }
  return picture;
}
