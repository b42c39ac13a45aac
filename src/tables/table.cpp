#include "tables/table.h"

#include "tileset/sc4_format.h"
#include "zx0/zx0_pack.h"

namespace {

// Each table made as the SC4 file holds it, which is as video memory does.
template <std::size_t N>
std::vector<std::uint8_t> Converted(const std::array<std::uint8_t, N>& block,
                                    std::uint8_t (*convert)(std::uint8_t)) {
  std::vector<std::uint8_t> bytes(block.begin(), block.end());
  for (std::uint8_t& uByte : bytes) {
    uByte = convert(uByte);
  }
  return bytes;
}

std::uint8_t AsIs(std::uint8_t uByte) { return uByte; }

} // namespace

std::vector<Table> TileSetTables(const TileSet& tiles) {
  static_assert(
      kSc4Layout[1].content == Content::Patterns && kSc4Layout[1].conversion == Conversion::ReverseBits &&
      kSc4Layout[2].content == Content::Colours && kSc4Layout[2].conversion == Conversion::SwapNibbles &&
      kSc4Layout[0].content == Content::Palette && kSc4Layout[0].conversion == Conversion::AsIs);
  return {{"patterns", Converted(tiles.uPatterns, ReverseBits), "tile", 8},
          {"colours", Converted(tiles.uColours, SwapNibbles), "tile", 8},
          {"palette", Converted(tiles.uPalette, AsIs), "colour", 2}};
}

std::string LabelOf(const Table& table) {
  return table.packing == nullptr ? table.suffix : table.suffix + "_" + table.packing;
}

std::vector<Table> PackedTables(const std::vector<Table>& tables, Zx0Version version) {
  std::vector<Table> packed;
  packed.reserve(tables.size());
  for (const Table& table : tables) {
    packed.push_back({table.suffix, PackZx0(table.bytes.data(), table.bytes.size(), version), "byte", 1,
                      "zx0", table.bytes.size()});
  }
  return packed;
}
