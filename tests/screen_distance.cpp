// For bench/palette.sh: how far a screen made of a picture lies from it. Reads a PNG picture of
// 256 x 192 pixels and the BLOAD screen zandrel-map made of it (--format bload), draws each
// pixel of the screen from its name table, each third's patterns and colours and the palette,
// as the MSX shows them, and prints the mean CIEDE2000 distance of the picture's opaque pixels
// to the screen's, with three decimals. A pixel the screen shows transparent counts 1000.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "picture/colour_distance.h"
#include "picture/colour_levels.h"
#include "png/png_codec.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr std::size_t kHeader = 7;
constexpr std::size_t kNames = 0x1800;
constexpr std::size_t kPalette = 0x1B80;
constexpr std::size_t kColours = 0x2000;
constexpr std::size_t kThird = 0x800;
constexpr std::size_t kScreenBytes = kHeader + 0x4000;

std::vector<std::uint8_t> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Rgba PictureColour(const DecodedImage& image, std::size_t at) {
  if (image.indexed) {
    return image.palette[image.uPixels[at]];
  }
  const std::uint8_t* pixel = image.uPixels.data() + at * 4;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// The index the screen shows at (x, y).
unsigned ScreenIndex(const std::vector<std::uint8_t>& video, int x, int y) {
  const auto column = static_cast<std::size_t>(x / 8);
  const auto row = static_cast<std::size_t>(y / 8);
  const std::size_t third = row / 8;
  const std::size_t tile = video[kNames + row * 32 + column];
  const std::size_t line = third * kThird + tile * 8 + static_cast<std::size_t>(y % 8);
  const unsigned pattern = video[line];
  const unsigned colour = video[kColours + line];
  const bool set = ((pattern >> (7 - x % 8)) & 1u) != 0;
  return set ? colour >> 4u : colour & 0x0Fu;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_distance PICTURE.png SCREEN\n");
    return 2;
  }
  const std::vector<std::uint8_t> png = Read(argv[1]);
  const std::vector<std::uint8_t> screen = Read(argv[2]);
  DecodedImage image;
  PngFault fault;
  if (DecodePng(png.data(), png.size(), kWidth, kHeight, image, fault) != PngResult::Done ||
      image.width != kWidth || image.height != kHeight || screen.size() != kScreenBytes) {
    std::fprintf(stderr, "screen_distance: a picture of 256 x 192 pixels and a BLOAD screen are needed\n");
    return 2;
  }
  const std::vector<std::uint8_t> video(screen.begin() + kHeader, screen.end());
  std::array<std::uint8_t, kPaletteSize> uPalette{};
  std::copy_n(video.begin() + kPalette, kPaletteSize, uPalette.begin());
  double sum = 0;
  int opaque = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgba colour =
          PictureColour(image, static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x));
      if (colour.alpha == 0) {
        continue;
      }
      const unsigned index = ScreenIndex(video, x, y);
      sum += index == 0 ? 1000
                        : Ciede2000(LabOf(colour),
                                    LabOf(DrawnColour(LevelsOfEntry(uPalette, static_cast<int>(index)))));
      ++opaque;
    }
  }
  std::printf("%.3f\n", opaque == 0 ? 0.0 : sum / opaque);
  return 0;
}
