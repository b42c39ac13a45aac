// Not a test: writes the sample sprite sheets for bench/sprites.sh into the directory it is
// given, as NAME.png with NAME.size holding the frames' side, and many.png, 256 frames for
// the palette order.

#include <cstdio>
#include <fstream>
#include <string>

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

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: sprite_bench_sheets DIR\n", stderr);
    return 1;
  }
  const std::string dir = argv[1];
  bool written = Write(dir + "/many.png", RandomFewColourSheet(256, 1));
  for (const SampleSheet& sheet : SampleSpriteSheets()) {
    written = written && Write(dir + "/" + sheet.name + ".png", sheet.picture);
    std::ofstream(dir + "/" + sheet.name + ".size") << sheet.size << "\n";
  }
  return written ? 0 : 1;
}
