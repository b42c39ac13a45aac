#include <cstdio>
#include <cstdlib>

#include "tileset/sc4_loader.h"
#include "tileset/tvk_writer.h"

// Every text goes to standard output; a failure message is always the second line, after
// the banner. Paths go in through %s, so a % in one is printed as it stands.

namespace {

[[noreturn]] void ShowUsage() {
  std::fputs("Command syntax is: Zandrel Infile.sc4 Outfile.tvk\n", stdout);
  std::exit(EXIT_FAILURE);
}

void Load(const char* path, TileSet& tiles) {
  switch (LoadSc4File(path, tiles)) {
  case LoadResult::Loaded:
    return;
  case LoadResult::CannotOpen:
    std::printf("Unable to open SC4 file %s\n", path);
    break;
  case LoadResult::NotSc4:
    std::fputs("Input file is not a SC4 file.\n", stdout);
    break;
  case LoadResult::CannotRead:
    std::printf("Unable to read SC4 file %s\n", path);
    break;
  }
  std::exit(EXIT_FAILURE);
}

void Write(const char* path, const TileSet& tiles) {
  switch (WriteTvkFile(path, tiles)) {
  case WriteResult::Written:
    return;
  case WriteResult::CannotCreate:
    std::printf("Unable to create TVK file %s\n", path);
    break;
  case WriteResult::CannotWrite:
    std::printf("Unable to write TVK file %s\n", path);
    break;
  }
  std::exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char* argv[]) {
  std::fputs("MSX SC4 to TVK (Tavik 1.2) converter.\n", stdout);
  if (argc < 3) {
    ShowUsage();
  }
  TileSet tiles;
  Load(argv[1], tiles);
  Write(argv[2], tiles);
  return EXIT_SUCCESS;
}
