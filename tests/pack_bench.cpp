// Not a test: what bench/pack.sh measures.
//   pack_bench pack FILE.sc4 chr|clr|pal classic|current   packs one table, prints its size
//   pack_bench order FILE.sc4                              prints the packed chr + clr with the
//                                                          tile set's own order and with the
//                                                          pack order, and the seconds it took
//   pack_bench turned FILE.sc4                             the same, with about half the rows
//                                                          first turned the other way round, as
//                                                          a set drawn by hand may hold them
//   pack_bench mixed FILE.sc4                              for each font of tests/mixed_fonts.h
//                                                          made from the font (its gradients by
//                                                          letter and by line, and by line its
//                                                          many letters): the packed chr + clr
//                                                          stored cleanly, stored mixed, with
//                                                          the pack order of the mixed one and
//                                                          its seconds, then what the font is,
//                                                          a line each
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "mixed_fonts.h"
#include "pack_order/pack_order.h"
#include "pack_order/row_options.h"
#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"

namespace {

bool ReadSc4(const char* path, Sc4Bytes& sc4) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != sc4.size()) {
    return false;
  }
  std::memcpy(sc4.data(), bytes.data(), sc4.size());
  return true;
}

int Pack(const Sc4Bytes& sc4, const char* table, const char* version) {
  const Content content = std::strcmp(table, "chr") == 0   ? Content::Patterns
                          : std::strcmp(table, "clr") == 0 ? Content::Colours
                                                           : Content::Palette;
  for (const Block& block : kSc4Layout) {
    if (block.content == content) {
      const Zx0Version zx0 = std::strcmp(version, "classic") == 0 ? Zx0Version::Classic : Zx0Version::Current;
      std::printf("%zu\n", PackZx0(sc4.data() + block.offset, block.size, zx0).size());
    }
  }
  return 0;
}

TileSet TurnedAtRandom(TileSet tiles) {
  std::mt19937 random(tiles.uPatterns[0]);
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    if (random() % 2 == 0) {
      const TileRow row = Inverted({tiles.uPatterns[i], tiles.uColours[i]});
      tiles.uPatterns[i] = row.uPattern;
      tiles.uColours[i] = row.uColour;
    }
  }
  return tiles;
}

// The pack order of `tiles`, and the seconds it took.
TileSet Ordered(const TileSet& tiles, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  const TileSet ordered = PackOrderOf(tiles);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  seconds = took.count();
  return ordered;
}

int Order(const TileSet& tiles) {
  double seconds = 0;
  const TileSet ordered = Ordered(tiles, seconds);
  std::printf("%zu %zu %.2f\n", PackedTablesSize(tiles), PackedTablesSize(ordered), seconds);
  return 0;
}

// The fonts of tests/mixed_fonts.h made from `font`: its letters in the gradients by letter,
// then by line, then its many letters by line.
std::vector<MixedFont> MixedFontsOf(const TileSet& font) {
  std::vector<MixedFont> fonts = MixedFontsOf(font, FontGradients());
  for (const MixedFont& mixed : LineGradientFontsOf(font, FontLineGradients(), 1)) {
    fonts.push_back(mixed);
  }
  for (const MixedFont& mixed : LineGradientFontsOf(ManyLettersOf(font), FontLineGradients(), 1)) {
    fonts.push_back({"many letters, " + mixed.what, mixed.clean, mixed.mixed});
  }
  return fonts;
}

int Mixed(const std::vector<MixedFont>& fonts) {
  for (const MixedFont& mixed : fonts) {
    double seconds = 0;
    const TileSet ordered = Ordered(mixed.mixed, seconds);
    std::printf("%zu %zu %zu %.2f %s\n", PackedTablesSize(mixed.clean), PackedTablesSize(mixed.mixed),
                PackedTablesSize(ordered), seconds, mixed.what.c_str());
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  Sc4Bytes sc4{};
  if (argc >= 3 && !ReadSc4(argv[2], sc4)) {
    std::fprintf(stderr, "pack_bench: %s is no SC4 file\n", argv[2]);
    return 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "pack") == 0) {
    return Pack(sc4, argv[3], argv[4]);
  }
  if (argc == 3 && std::strcmp(argv[1], "order") == 0) {
    return Order(TileSetOfSc4(sc4));
  }
  if (argc == 3 && std::strcmp(argv[1], "turned") == 0) {
    return Order(TurnedAtRandom(TileSetOfSc4(sc4)));
  }
  if (argc == 3 && std::strcmp(argv[1], "mixed") == 0) {
    return Mixed(MixedFontsOf(TileSetOfSc4(sc4)));
  }
  std::fprintf(stderr,
               "usage: pack_bench pack FILE.sc4 chr|clr|pal classic|current | pack_bench order|turned "
               "FILE.sc4 | pack_bench mixed FILE.sc4\n");
  return 2;
}
