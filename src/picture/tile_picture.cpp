#include "picture/tile_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Line `y` of a name table at scale 1: the row of each cell's tile, from the tiles of its bank.
void DrawNamesLine(const NamesToDraw& names, std::size_t y, std::vector<std::uint8_t>& line) {
  const auto width = static_cast<std::size_t>(names.width);
  const std::size_t bank = names.bankHeight > 0 ? y / kSide / static_cast<std::size_t>(names.bankHeight) : 0;
  const TileSet& tiles = names.tiles[bank];
  for (std::size_t column = 0; column < width; ++column) {
    const std::size_t row = names.uNames[(y / kSide) * width + column] * kSide + y % kSide;
    const unsigned pattern = tiles.uPatterns[row];
    const auto uSet = static_cast<std::uint8_t>(tiles.uColours[row] & 0x0Fu);
    const auto uClear = static_cast<std::uint8_t>(tiles.uColours[row] >> 4u);
    for (std::size_t x = 0; x < kSide; ++x) {
      line[column * kSide + x] = ((pattern >> x) & 1u) != 0 ? uSet : uClear;
    }
  }
}

} // namespace

IndexedImage DrawNames(const NamesToDraw& names, int scale) {
  IndexedImage picture;
  picture.width = names.width * kTileSide * scale;
  picture.height = names.height * kTileSide * scale;
  picture.palette = ColoursOf(names.tiles[0].uPalette);
  const auto times = static_cast<std::size_t>(scale);
  const std::size_t lineBytes = (static_cast<std::size_t>(picture.width) + 1) / 2;
  picture.uRows.assign(lineBytes * static_cast<std::size_t>(picture.height), 0);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(names.width) * kSide);
  std::vector<std::uint8_t> wide(static_cast<std::size_t>(picture.width));
  std::uint8_t* uAt = picture.uRows.data();
  for (std::size_t y = 0; y < static_cast<std::size_t>(names.height) * kSide; ++y) {
    DrawNamesLine(names, y, line);
    for (std::size_t x = 0; x < wide.size(); ++x) {
      wide[x] = line[x / times];
    }
    for (std::size_t x = 0; x < wide.size(); ++x) {
      uAt[x / 2] = static_cast<std::uint8_t>(uAt[x / 2] | (x % 2 == 0 ? wide[x] << 4u : wide[x]));
    }
    for (std::size_t copy = 1; copy < times; ++copy) {
      std::copy_n(uAt, lineBytes, uAt + copy * lineBytes);
    }
    uAt += times * lineBytes;
  }
  return picture;
}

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
