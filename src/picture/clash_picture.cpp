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

} // namespace

RgbaImage DrawClashes(const DecodedImage& image, const ImportReport& report) {
  RgbaImage picture;
  if (!SizeFits(image, report)) {
    return picture;
  }
  picture.width = image.width;
  picture.height = image.height;
  const auto width = static_cast<std::size_t>(image.width);
  picture.uRgba.resize(width * static_cast<std::size_t>(image.height) * kRgbaBytes);
  const auto scale = static_cast<std::size_t>(report.scale);
  const std::size_t tileWidth = kTileSide * scale;
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const std::size_t line = y / scale;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t tile = (line / kTileSide) * kTilesAcross + x / tileWidth;
      const bool marked = report.uMarkedRows[tile * kTileSide + line % kTileSide] != 0;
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
