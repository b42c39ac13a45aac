#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Only the single argument asks for these, so any other run converts as it always has.
void AnswerHelpOrVersion(const char* arg) {
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    std::fputs("Command syntax is: Zandrel Infile.sc4 Outfile.tvk\n"
               "\n"
               "Converts the MSX screen 4 tile set in Infile.sc4, a file of exactly 4128 bytes,\n"
               "into the 4392-byte Tavik 1.2 TVK file Outfile.tvk, which may be the same file.\n"
               "Nothing more is printed on success (status 0); on a failure one line says what\n"
               "failed (status 1).\n"
               "\n"
               "  -h, --help     print this help\n"
               "      --version  print the version\n"
               "\n"
               "More in the manual: man zandrel\n",
               stdout);
    std::exit(EXIT_SUCCESS);
  }
  if (std::strcmp(arg, "--version") == 0) {
    std::fputs("zandrel " ZANDREL_VERSION "\n", stdout);
    std::exit(EXIT_SUCCESS);
  }
}

} // namespace

int main(int argc, char* argv[]) {
  std::fputs("MSX SC4 to TVK (Tavik 1.2) converter.\n", stdout);
  if (argc == 2) {
    AnswerHelpOrVersion(argv[1]);
  }
  if (argc < 3) {
    ShowUsage();
  }
  TileSet tiles;
  Load(argv[1], tiles);
  Write(argv[2], tiles);
  return EXIT_SUCCESS;
}
