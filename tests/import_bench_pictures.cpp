// Writes the pictures bench/import.sh gives zandrel-import into the directory named:
// noise.png, 512 x 512 RGBA of 128 x 128 random colours, each a 4 x 4 square, the noise that
// import_bench imports in memory; and indexed.png, a 512 x 512 palette picture of random
// indices in squares alike, on the MSX2 default palette. Under --fit every row of either is
// fitted. Then, where the SC4 file of a tile set is named, that tile set drawn at scale 16 as
// the preview draws it, 2048 x 2048 pixels of 4 bits, its rows stored as they are: rows.png;
// and excess.png, the same with 4 GiB more image data after the rows, in 4 MB.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import_pictures.h"
#include "picture/tile_picture.h"
#include "png_fixtures.h"
#include "tileset/sc4_format.h"

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& png) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return !png.empty() && out.good();
}

// The tile set of the SC4 file at `path` drawn at scale 16, and its filtered rows.
bool ReadRows(const std::string& path, IndexedImage& picture, PngBytes& rows) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Sc4Bytes sc4{};
  if (bytes.size() != sc4.size()) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), sc4.begin());
  picture = DrawTileSet(TileSetOfSc4(sc4), 16);
  const auto rowBytes = static_cast<std::size_t>(picture.width + 1) / 2;
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    rows.push_back(0); // filter None
    const auto row = picture.uRows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
    rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  return true;
}

PngBytes PictureFile(const IndexedImage& picture, const PngBytes& stream) {
  PngBytes palette;
  for (const Rgba& colour : picture.palette) {
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  }
  return PngFile({HeaderChunk({picture.width, picture.height, 4, kPalette, false}),
                  {"PLTE", palette},
                  {"tRNS", {0}},
                  {"IDAT", stream},
                  {"IEND", {}}});
}

bool WriteLarge(const std::string& dir, const std::string& sc4) {
  IndexedImage picture;
  PngBytes rows;
  constexpr std::uint64_t kCopies = (std::uint64_t{4} << 30) / 258;
  return ReadRows(sc4, picture, rows) && Write(dir + "/rows.png", PictureFile(picture, ZlibStored(rows))) &&
         Write(dir + "/excess.png", PictureFile(picture, ZlibStoredThenCopies(rows, kCopies)));
}

} // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() != 2 && args.size() != 3) {
    std::fputs("usage: import_bench_pictures DIRECTORY [SC4]\n", stderr);
    return 1;
  }
  const std::string& dir = args[1];
  if (!Write(dir + "/noise.png", EncodedPng(RgbaNoise(16))) ||
      !Write(dir + "/indexed.png", EncodedPng(IndexedNoise(16)))) {
    std::fprintf(stderr, "import_bench_pictures: cannot write the pictures into %s\n", dir.c_str());
    return 1;
  }
  if (args.size() == 3 && !WriteLarge(dir, args[2])) {
    std::fprintf(stderr, "import_bench_pictures: cannot draw %s at scale 16 into %s\n", args[2].c_str(),
                 dir.c_str());
    return 1;
  }
  return 0;
}
