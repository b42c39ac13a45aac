// Not a test: writes the sample sprite sheets for bench/sprites.sh into the directory it is
// given, as NAME.png with NAME.size holding the frames' side, and many.png, 256 frames for
// the palette order; and NAME.naive, the sprites the sheet takes at one sprite a colour, which
// is what the layers compare to; and hostile-2048.png and hostile-4096.png, sheets of that side
// of random pixels, which zandrel-sprites must refuse within its bounds of time and memory, and
// hostile-rgba-2048.png and hostile-rgba-4096.png, the same as four bytes a pixel. With
// --samples, only the sample sheets and their sizes, which take a moment rather than seconds.

#include <bitset>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "png/png_codec.h"
#include "sample_sprite_sheets.h"

namespace {

template <typename Picture> bool Write(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> png;
  PngFault fault;
  if (EncodePng(picture, png, fault) != PngResult::Done) {
    return false;
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

// Each frame's distinct colours, summed over the frames.
int SpritesOfOneColour(const SampleSheet& sheet) {
  int sprites = 0;
  for (int top = 0; top < sheet.picture.height; top += sheet.size) {
    for (int left = 0; left < sheet.picture.width; left += sheet.size) {
      unsigned colours = 0;
      for (int y = top; y < top + sheet.size; ++y) {
        for (int x = left; x < left + sheet.size; ++x) {
          colours |= 1u << IndexAt(sheet.picture, x, y);
        }
      }
      sprites += static_cast<int>(std::bitset<16>(colours & ~1u).count());
    }
  }
  return sprites;
}

// A palette picture of `side` x `side` random indices.
IndexedImage RandomPixels(int side) {
  IndexedImage picture = RandomFewColourSheet(1, 1);
  picture.width = side;
  picture.height = side;
  picture.uRows.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) / 2);
  std::mt19937 random(9); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same sheet every run
  for (std::uint8_t& uByte : picture.uRows) {
    uByte = static_cast<std::uint8_t>(random());
  }
  return picture;
}

// The same as four bytes a pixel, index 0 transparent.
RgbaImage RgbaOf(const IndexedImage& picture) {
  RgbaImage rgba;
  rgba.width = picture.width;
  rgba.height = picture.height;
  rgba.uRgba.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgba& colour = picture.palette[static_cast<std::size_t>(IndexAt(picture, x, y))];
      rgba.uRgba.insert(rgba.uRgba.end(), {colour.red, colour.green, colour.blue, colour.alpha});
    }
  }
  return rgba;
}

} // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv, argv + argc);
  const bool samplesOnly = args.size() == 3 && args[1] == "--samples";
  if (args.size() != 2 && !samplesOnly) {
    std::fputs("usage: sprite_bench_sheets [--samples] DIR\n", stderr);
    return 1;
  }
  const std::string& dir = args.back();
  bool written = samplesOnly || Write(dir + "/many.png", RandomFewColourSheet(256, 1));
  for (const int side : {2048, 4096}) {
    if (samplesOnly) {
      break;
    }
    const IndexedImage picture = RandomPixels(side);
    written = written && Write(dir + "/hostile-" + std::to_string(side) + ".png", picture) &&
              Write(dir + "/hostile-rgba-" + std::to_string(side) + ".png", RgbaOf(picture));
  }
  for (const SampleSheet& sheet : SampleSpriteSheets()) {
    written = written && Write(dir + "/" + sheet.name + ".png", sheet.picture);
    std::ofstream(dir + "/" + sheet.name + ".size") << sheet.size << "\n";
    std::ofstream(dir + "/" + sheet.name + ".naive") << SpritesOfOneColour(sheet) << "\n";
  }
  return written ? 0 : 1;
}
