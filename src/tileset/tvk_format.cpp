#include "tileset/tvk_format.h"

namespace {

constexpr std::uint8_t uHeader[7] = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
constexpr std::uint8_t uValue = 0x00;

} // namespace

constexpr Block kTvkLayout[kTvkBlockCount] = {
    {0, sizeof uHeader, Content::Signature, Conversion::AsIs, uHeader},
    {7, kPatternsSize, Content::Patterns},  // the leftmost pixel in bit 0
    {2055, kColoursSize, Content::Colours}, // the set pixels' colour in the low nibble
    {4103, 1, Content::Filler, Conversion::AsIs, &uValue},
    {4104, kPaletteSize, Content::Palette}, // as in the SC4 file
    {4136, 256, Content::Filler, Conversion::AsIs, &uValue},
};
static_assert(IsWhole(kTvkLayout) && FileSizeOf(kTvkLayout) == kTvkFileSize);

bool TileSetOfTvk(const TvkBytes& tvk, TileSet& tiles) {
  if (!HasSignature(kTvkLayout, kTvkBlockCount, tvk.data())) {
    return false;
  }
  ReadBlocks(kTvkLayout, kTvkBlockCount, tvk.data(), tiles);
  return true;
}

TvkBytes TvkBytesOf(const TileSet& tiles) {
  TvkBytes tvk{};
  WriteBlocks(kTvkLayout, kTvkBlockCount, tiles, tvk.data());
  return tvk;
}
