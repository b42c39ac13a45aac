#include "tables/table.h"

#include "tileset/sc4_format.h"

namespace {

// The SC4 file holds the tables as video memory does, so each is its block of the file.
Table TableOf(const Sc4Bytes& sc4, Content content, const char* suffix, const char* unit, std::size_t unitSize) {
  for (const Block& block : kSc4Layout) {
    if (block.content == content) {
      const auto start = sc4.begin() + static_cast<std::ptrdiff_t>(block.offset);
      return {suffix, {start, start + static_cast<std::ptrdiff_t>(block.size)}, unit, unitSize};
    }
  }
  return {suffix, {}, unit, unitSize};
}

} // namespace

std::vector<Table> TileSetTables(const TileSet& tiles) {
  const Sc4Bytes sc4 = Sc4BytesOf(tiles);
  return {TableOf(sc4, Content::Patterns, "patterns", "tile", 8), TableOf(sc4, Content::Colours, "colours", "tile", 8),
          TableOf(sc4, Content::Palette, "palette", "colour", 2)};
}
