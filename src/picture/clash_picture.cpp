#include "picture/clash_picture.h"

#include <cstddef>

#include "picture/tile_picture.h"

namespace {

constexpr std::size_t kRgbaBytes = 4;

bool SizeFits(const DecodedImage& image, const ImportReport& report) {
  if (!report.rowsExamined || report.scale < kMinScale || report.scale > kMaxScale ||
      image.width != kPictureSide * report.scale || image.height != report.height || image.height <= 0 ||
      image.height % (kTileSide * report.scale) != 0 || image.height > kPictureSide * report.scale) {
    return false;
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  return image.uPixels.size() == (image.indexed ? pixels : pixels * kRgbaBytes);
}

Rgba PixelAt(const DecodedImage& image, std::size_t at) {
  if (!image.indexed) {
    const std::uint8_t* pixel = image.uPixels.data() + at * kRgbaBytes;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }
  const std::uint8_t uIndex = image.uPixels[at];
  return uIndex < image.palette.size() ? image.palette[uIndex] : Rgba{};
}

// Half the brightness of the colour as grey: its luma, as Rec. 601 weighs the channels, halved.
Rgba DimGrey(const Rgba& colour) {
  const auto grey =
      static_cast<std::uint8_t>((299 * colour.red + 587 * colour.green + 114 * colour.blue + 1000) / 2000);
  return {grey, grey, grey, colour.alpha};
}

// Draws `image` with the tile rows `uMarked` marks (tile x 8 + line, tiles reading row by row
// `tilesAcross` a row) as they are and the rest dimmed; `image` is known to hold its pixels.
RgbaImage DrawMarked(const DecodedImage& image, int scale, std::size_t tilesAcross,
                     const std::uint8_t* uMarked) {
  RgbaImage picture;
  picture.width = image.width;
  picture.height = image.height;
  const auto width = static_cast<std::size_t>(image.width);
  picture.uRgba.resize(width * static_cast<std::size_t>(image.height) * kRgbaBytes);
  const auto pixelSide = static_cast<std::size_t>(scale);
  const std::size_t tileWidth = kTileSide * pixelSide;
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const std::size_t line = y / pixelSide;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t tile = (line / kTileSide) * tilesAcross + x / tileWidth;
      const bool marked = uMarked[tile * kTileSide + line % kTileSide] != 0;
      const Rgba pixel = PixelAt(image, y * width + x);
      const Rgba colour = marked ? pixel : DimGrey(pixel);
      std::uint8_t* out = picture.uRgba.data() + (y * width + x) * kRgbaBytes;
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
      out[3] = colour.alpha;
    }
  }
  return picture;
}

} // namespace

RgbaImage DrawClashes(const DecodedImage& image, const ImportReport& report) {
  if (!SizeFits(image, report)) {
    return {};
  }
  return DrawMarked(image, report.scale, kTilesAcross, report.uMarkedRows.data());
}

RgbaImage DrawMapClashes(const DecodedImage& image, int scale, const std::vector<std::uint8_t>& uMarkedRows) {
  const std::size_t side = static_cast<std::size_t>(kTileSide) * static_cast<std::size_t>(scale);
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  if (scale < kMinScale || scale > kMaxScale || width == 0 || height == 0 || width % side != 0 ||
      height % side != 0 || uMarkedRows.size() != width / side * (height / side) * kTileSide ||
      image.uPixels.size() != (image.indexed ? width * height : width * height * kRgbaBytes)) {
    return {};
  }
  return DrawMarked(image, scale, width / side, uMarkedRows.data());
}
