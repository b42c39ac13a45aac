// Any tile set through zandrel-preview's step, in memory: the first byte picks the scale, 1 to
// 16, and the next 4128 are an SC4 file. Its picture, encoded as PNG and decoded again, must
// give every pixel the index the tile set gives it, and every entry of the palette its colour.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "tileset/sc4_format.h"

namespace {

constexpr int kMaxSide = 2048;

// The index of pixel (x, y) of the picture at scale 1, read from the SC4 bytes, whose patterns
// hold the leftmost pixel in bit 7 and whose colour bytes the set pixels' colour in the high
// nibble, so as not to go through the tile set's own order.
std::uint8_t IndexAt(const Sc4Bytes& sc4, std::size_t x, std::size_t y) {
  constexpr std::size_t kPatterns = 32;
  constexpr std::size_t kColours = 2080;
  const std::size_t row = ((y / 8) * 16 + x / 8) * 8 + y % 8;
  const bool set = ((sc4[kPatterns + row] >> (7 - x % 8)) & 1u) != 0;
  const std::uint8_t uColour = sc4[kColours + row];
  return static_cast<std::uint8_t>(set ? uColour >> 4 : uColour & 0x0Fu);
}

std::uint8_t Level(unsigned level) { return static_cast<std::uint8_t>((level * 255 + 3) / 7); }

void CheckPalette(const Sc4Bytes& sc4, const std::vector<Rgba>& palette) {
  if (palette.size() != kIndexedColours || palette[0].alpha != 0) {
    std::abort();
  }
  for (std::size_t i = 1; i < palette.size(); ++i) {
    const Rgba& colour = palette[i];
    const unsigned redBlue = sc4[2 * i];
    const unsigned green = sc4[2 * i + 1];
    if (colour.red != Level((redBlue >> 4) & 7) || colour.green != Level(green & 7) ||
        colour.blue != Level(redBlue & 7) || colour.alpha != 255) {
      std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 + kSc4FileSize) {
    return 0;
  }
  const int scale = kMinScale + data[0] % kMaxScale;
  Sc4Bytes sc4{};
  std::copy(data + 1, data + 1 + sc4.size(), sc4.begin());
  const IndexedImage picture = DrawTileSet(TileSetOfSc4(sc4), scale);
  const int side = kPictureSide * scale;
  const auto rowBytes = static_cast<std::size_t>(side + 1) / 2;
  if (picture.width != side || picture.height != side ||
      picture.uRows.size() != rowBytes * static_cast<std::size_t>(side)) {
    std::abort();
  }
  std::vector<std::uint8_t> png;
  PngFault fault;
  DecodedImage image;
  if (EncodePng(picture, png, fault) != PngResult::Done ||
      DecodePng(png.data(), png.size(), kMaxSide, kMaxSide, image, fault) != PngResult::Done) {
    std::abort();
  }
  if (!image.indexed || image.width != side || image.height != side) {
    std::abort();
  }
  CheckPalette(sc4, image.palette);
  const auto width = static_cast<std::size_t>(side);
  const auto cell = static_cast<std::size_t>(scale);
  for (std::size_t y = 0; y < width; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t uPacked = picture.uRows[y * rowBytes + x / 2];
      const auto uDrawn = static_cast<std::uint8_t>(x % 2 == 0 ? uPacked >> 4 : uPacked & 0x0Fu);
      const std::uint8_t uIndex = IndexAt(sc4, x / cell, y / cell);
      if (image.uPixels[y * width + x] != uIndex || uDrawn != uIndex) {
        std::abort();
      }
    }
  }
  return 0;
}
