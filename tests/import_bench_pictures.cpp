// Writes the two pictures bench/import.sh gives zandrel-import into the directory named:
// noise.png, 512 x 512 RGBA of 128 x 128 random colours, each a 4 x 4 square, the noise that
// import_bench imports in memory; and indexed.png, a 512 x 512 palette picture of random
// indices in squares alike, on the MSX2 default palette. Under --fit every row of either is
// fitted.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "import_pictures.h"

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& png) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return !png.empty() && out.good();
}

} // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() != 2) {
    std::fputs("usage: import_bench_pictures DIRECTORY\n", stderr);
    return 1;
  }
  const std::string& dir = args[1];
  if (!Write(dir + "/noise.png", EncodedPng(RgbaNoise(16))) ||
      !Write(dir + "/indexed.png", EncodedPng(IndexedNoise(16)))) {
    std::fprintf(stderr, "import_bench_pictures: cannot write the pictures into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
