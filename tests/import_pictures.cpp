#include "import_pictures.h"

#include <cstddef>

#include "picture/colour_levels.h"

namespace {

std::size_t At(const DecodedImage& image, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
}

} // namespace

DecodedImage RgbaPicture(int scale, int tileRows) {
  DecodedImage image;
  image.width = kPictureSide * scale;
  image.height = kTileSide * scale * tileRows;
  image.uPixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
  return image;
}

DecodedImage IndexedPicture(int scale, int tileRows, const std::vector<Rgba>& palette) {
  DecodedImage image;
  image.width = kPictureSide * scale;
  image.height = kTileSide * scale * tileRows;
  image.indexed = true;
  image.palette = palette;
  image.uPixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  return image;
}

void PaintPixel(DecodedImage& image, int x, int y, const Rgba& colour) {
  std::uint8_t* pixel = image.uPixels.data() + At(image, x, y) * 4;
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
  pixel[3] = colour.alpha;
}

void PaintCell(DecodedImage& image, int scale, int cellX, int cellY, const Rgba& colour) {
  for (int y = cellY * scale; y < (cellY + 1) * scale; ++y) {
    for (int x = cellX * scale; x < (cellX + 1) * scale; ++x) {
      PaintPixel(image, x, y, colour);
    }
  }
}

void PaintIndex(DecodedImage& image, int scale, int cellX, int cellY, std::uint8_t uIndex) {
  for (int y = cellY * scale; y < (cellY + 1) * scale; ++y) {
    for (int x = cellX * scale; x < (cellX + 1) * scale; ++x) {
      image.uPixels[At(image, x, y)] = uIndex;
    }
  }
}

DecodedImage DecodedOf(const IndexedImage& picture) {
  const int scale = picture.width / kPictureSide;
  DecodedImage image = RgbaPicture(scale, picture.height / (kTileSide * scale));
  const auto rowBytes = (static_cast<std::size_t>(picture.width) + 1) / 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t uPacked =
          picture.uRows[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 2];
      const auto uIndex = static_cast<std::size_t>(x % 2 == 0 ? uPacked >> 4u : uPacked & 0x0Fu);
      PaintPixel(image, x, y, picture.palette.at(uIndex));
    }
  }
  return image;
}

DecodedImage IndexedPictureOf(const TileSet& tiles, int scale) {
  std::vector<Rgba> palette(kPaletteColours);
  for (int i = 0; i < kPaletteColours; ++i) {
    palette[static_cast<std::size_t>(i)] = DrawnColour(LevelsOfEntry(tiles.uPalette, i));
  }
  palette[0].alpha = 0;
  DecodedImage image = IndexedPicture(scale, kTilesAcross, palette);
  constexpr auto kSide = static_cast<std::size_t>(kTileSide);
  for (std::size_t cellY = 0; cellY < kPictureSide; ++cellY) {
    for (std::size_t cellX = 0; cellX < kPictureSide; ++cellX) {
      const std::size_t row = (cellY / kSide * kTilesAcross + cellX / kSide) * kSide + cellY % kSide;
      const bool set = ((tiles.uPatterns[row] >> (cellX % kSide)) & 1u) != 0;
      const std::uint8_t uColour = tiles.uColours[row];
      PaintIndex(image, scale, static_cast<int>(cellX), static_cast<int>(cellY),
                 static_cast<std::uint8_t>(set ? uColour & 0x0Fu : uColour >> 4u));
    }
  }
  return image;
}
