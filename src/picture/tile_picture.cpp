#include "picture/tile_picture.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kColourCount = 16;
constexpr std::size_t kBytesPerPixel = 4;
constexpr auto kAcross = static_cast<std::size_t>(kTilesAcross);
constexpr auto kSide = static_cast<std::size_t>(kTileSide);

using Rgba = std::array<std::uint8_t, kBytesPerPixel>;

// round(v * 255 / 7) for each 3-bit level v.
constexpr std::uint8_t uLevels[8] = {0, 36, 73, 109, 146, 182, 219, 255};

std::array<Rgba, kColourCount> ColoursOf(const std::array<std::uint8_t, kPaletteSize>& uPalette) {
  std::array<Rgba, kColourCount> colours{}; // colour 0 stays transparent
  for (std::size_t i = 1; i < kColourCount; ++i) {
    const std::uint8_t uRedBlue = uPalette[2 * i];
    const std::uint8_t uGreen = uPalette[2 * i + 1];
    colours[i] = {uLevels[(uRedBlue >> 4) & 7], uLevels[uGreen & 7], uLevels[uRedBlue & 7], 255};
  }
  return colours;
}

// The colour of pixel (x, y) of the picture at scale 1.
std::size_t ColourAt(const TileSet& tiles, std::size_t x, std::size_t y) {
  const std::size_t tile = (y / kSide) * kAcross + x / kSide;
  const std::size_t row = tile * kSide + y % kSide;
  const bool set = ((tiles.uPatterns[row] >> (x % kSide)) & 1u) != 0;
  const std::uint8_t uColour = tiles.uColours[row];
  return set ? uColour & 0x0Fu : uColour >> 4u;
}

// Fills the square that pixel (x, y) at scale 1 becomes.
void FillSquare(TilePicture& picture, std::size_t x, std::size_t y, std::size_t scale, const Rgba& colour) {
  const auto width = static_cast<std::size_t>(picture.width);
  for (std::size_t line = y * scale; line < (y + 1) * scale; ++line) {
    std::uint8_t* at = picture.uRgba.data() + (line * width + x * scale) * kBytesPerPixel;
    for (std::size_t i = 0; i < scale; ++i) {
      at = std::copy(colour.begin(), colour.end(), at);
    }
  }
}

} // namespace

TilePicture DrawTileSet(const TileSet& tiles, int scale) {
  const std::array<Rgba, kColourCount> colours = ColoursOf(tiles.uPalette);
  TilePicture picture;
  picture.width = kPictureSide * scale;
  picture.height = kPictureSide * scale;
  picture.uRgba.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
                       kBytesPerPixel);
  const auto side = static_cast<std::size_t>(kPictureSide);
  for (std::size_t y = 0; y < side; ++y) {
    for (std::size_t x = 0; x < side; ++x) {
      FillSquare(picture, x, y, static_cast<std::size_t>(scale), colours[ColourAt(tiles, x, y)]);
    }
  }
  return picture;
}
