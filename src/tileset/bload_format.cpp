#include "tileset/bload_format.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::uint8_t uHeader[kBloadHeaderSize] = {0xFE, 0x00, 0x00, 0xFF, 0x3F, 0x00, 0x00};
constexpr std::uint8_t uZero = 0x00;
// The Y of the first sprite that ends the list in sprite mode 2; 208 does so only in mode 1.
constexpr std::uint8_t uSpritesEnd = 216;

constexpr std::size_t kNamesSize = 768;
constexpr std::array<std::uint8_t, kNamesSize> NameTable() {
  std::array<std::uint8_t, kNamesSize> names{};
  for (std::size_t i = 0; i < kNamesSize; ++i) {
    names[i] = static_cast<std::uint8_t>(i % 256);
  }
  return names;
}
constexpr std::array<std::uint8_t, kNamesSize> uNames = NameTable();

// A video memory address as an offset in the file.
constexpr std::size_t At(std::size_t address) { return kBloadHeaderSize + address; }

} // namespace

constexpr Block kBloadLayout[kBloadBlockCount] = {
    {0, kBloadHeaderSize, Content::Signature, Conversion::AsIs, uHeader},
    {At(0x0000), kPatternsSize, Content::Patterns, Conversion::ReverseBits}, // each third's patterns
    {At(0x0800), kPatternsSize, Content::Patterns, Conversion::ReverseBits},
    {At(0x1000), kPatternsSize, Content::Patterns, Conversion::ReverseBits},
    {At(0x1800), kNamesSize, Content::Fixed, Conversion::AsIs, uNames.data()},
    {At(0x1B00), 0x80, Content::Filler, Conversion::AsIs, &uZero},
    {At(0x1B80), kPaletteSize, Content::Palette}, // as COLOR=RESTORE takes it
    {At(0x1BA0), 0x260, Content::Filler, Conversion::AsIs, &uZero},
    {At(0x1E00), 1, Content::Filler, Conversion::AsIs, &uSpritesEnd},
    {At(0x1E01), 0x1FF, Content::Filler, Conversion::AsIs, &uZero},
    {At(0x2000), kColoursSize, Content::Colours, Conversion::SwapNibbles}, // each third's colours
    {At(0x2800), kColoursSize, Content::Colours, Conversion::SwapNibbles},
    {At(0x3000), kColoursSize, Content::Colours, Conversion::SwapNibbles},
    {At(0x3800), 0x800, Content::Filler, Conversion::AsIs, &uZero}, // the sprite patterns
};
static_assert(IsWhole(kBloadLayout) && FileSizeOf(kBloadLayout) == kBloadFileSize);

bool TileSetOfBload(const BloadBytes& bload, TileSet& tiles) {
  if (!HasSignature(kBloadLayout, kBloadBlockCount, bload.data())) {
    return false;
  }
  ReadBlocks(kBloadLayout, kBloadBlockCount, bload.data(), tiles);
  return true;
}

BloadBytes BloadBytesOf(const TileSet& tiles) {
  BloadBytes bload{};
  WriteBload(tiles, bload.data());
  return bload;
}

// The layout is whole, so its blocks write every byte.
void WriteBload(const TileSet& tiles, std::uint8_t* file) {
  WriteBlocks(kBloadLayout, kBloadBlockCount, tiles, file);
}

void WriteScreenBload(const std::array<TileSet, kScreenThirds>& thirds, const std::uint8_t* uScreenNames,
                      std::uint8_t* file) {
  WriteBload(thirds[0], file);
  for (std::size_t third = 1; third < kScreenThirds; ++third) {
    const BloadBytes bytes = BloadBytesOf(thirds[third]);
    for (const std::size_t block : {At(0x0000), At(0x2000)}) {
      const std::size_t start = block + third * kPatternsSize;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), kPatternsSize, file + start);
    }
  }
  std::copy_n(uScreenNames, kNamesSize, file + At(0x1800));
}
