// Any bytes to the PNG decoder, with the limits zandrel-import gives it, and to the search for
// zandrel-map's mark of a tile sheet. A refusal must say why; a picture must be of an allowed
// size with every pixel's bytes there, and a small one, encoded again, must decode to the same
// pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "png/png_codec.h"
#include "png/png_software.h"

namespace {

constexpr int kMaxSide = 2048;
// Past this the encoding takes longer than the decoding it checks.
constexpr std::size_t kMaxRoundTripPixels = std::size_t{64} * 1024;

void CheckRgbaRoundTrip(const DecodedImage& image) {
  const RgbaImage rgba{image.width, image.height, image.uPixels};
  std::vector<std::uint8_t> png;
  PngFault fault;
  DecodedImage again;
  if (EncodePng(rgba, png, fault) != PngResult::Done ||
      DecodePng(png.data(), png.size(), kMaxSide, kMaxSide, again, fault) != PngResult::Done) {
    std::abort();
  }
  if (again.indexed || again.width != image.width || again.height != image.height ||
      again.uPixels != image.uPixels) {
    std::abort();
  }
}

// Only a picture of at most 16 colours, all its indices among them, fits the 4-bit encoding.
void CheckIndexedRoundTrip(const DecodedImage& image) {
  if (image.palette.size() > kIndexedColours) {
    return;
  }
  IndexedImage packed;
  packed.width = image.width;
  packed.height = image.height;
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t rowBytes = (width + 1) / 2;
  packed.uRows.assign(rowBytes * static_cast<std::size_t>(image.height), 0);
  for (std::size_t i = 0; i < image.uPixels.size(); ++i) {
    const std::uint8_t uIndex = image.uPixels[i];
    if (uIndex >= image.palette.size()) {
      return;
    }
    const std::size_t x = i % width;
    const auto shift = static_cast<unsigned>(x % 2 == 0 ? 4 : 0);
    packed.uRows[i / width * rowBytes + x / 2] |= static_cast<std::uint8_t>(uIndex << shift);
  }
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    packed.palette[i] = image.palette[i];
  }
  std::vector<std::uint8_t> png;
  PngFault fault;
  DecodedImage again;
  if (EncodePng(packed, png, fault) != PngResult::Done ||
      DecodePng(png.data(), png.size(), kMaxSide, kMaxSide, again, fault) != PngResult::Done) {
    std::abort();
  }
  if (!again.indexed || again.width != image.width || again.height != image.height ||
      again.uPixels != image.uPixels || again.palette.size() != kIndexedColours) {
    std::abort();
  }
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    const Rgba& was = image.palette[i];
    const Rgba& is = again.palette[i];
    if (is.red != was.red || is.green != was.green || is.blue != was.blue) {
      std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)HasSoftwareText(data, size, "zandrel-map --tileset");
  DecodedImage image;
  PngFault fault;
  if (DecodePng(data, size, kMaxSide, kMaxSide, image, fault) != PngResult::Done) {
    if (fault.reason[0] == '\0') {
      std::abort();
    }
    return 0;
  }
  if (image.width < 1 || image.width > kMaxSide || image.height < 1 || image.height > kMaxSide) {
    std::abort();
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.uPixels.size() != pixels * (image.indexed ? 1 : 4) || (image.indexed && image.palette.empty()) ||
      (!image.indexed && !image.palette.empty())) {
    std::abort();
  }
  if (pixels <= kMaxRoundTripPixels) {
    if (image.indexed) {
      CheckIndexedRoundTrip(image);
    } else {
      CheckRgbaRoundTrip(image);
    }
  }
  return 0;
}
