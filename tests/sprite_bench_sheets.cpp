// Not a test: writes the sample sprite sheets for bench/sprites.sh into the directory it is
// given, as NAME.png with NAME.size holding the frames' side, and many.png, 256 frames for
// the palette order; and NAME.naive, the sprites the sheet takes at one sprite a colour, which
// is what the layers compare to.

#include <bitset>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "png/png_codec.h"
#include "sample_sprite_sheets.h"

namespace {

bool Write(const std::string& path, const IndexedImage& picture) {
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

} // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() != 2) {
    std::fputs("usage: sprite_bench_sheets DIR\n", stderr);
    return 1;
  }
  const std::string& dir = args[1];
  bool written = Write(dir + "/many.png", RandomFewColourSheet(256, 1));
  for (const SampleSheet& sheet : SampleSpriteSheets()) {
    written = written && Write(dir + "/" + sheet.name + ".png", sheet.picture);
    std::ofstream(dir + "/" + sheet.name + ".size") << sheet.size << "\n";
    std::ofstream(dir + "/" + sheet.name + ".naive") << SpritesOfOneColour(sheet) << "\n";
  }
  return written ? 0 : 1;
}
