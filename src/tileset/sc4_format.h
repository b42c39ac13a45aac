#pragma once

#include <array>

#include "tileset/layout.h"

// The SC4 file holds a screen-4 tile set as MSX video memory lays it out, with no header, so
// its size is the only way to recognise it. Its patterns hold the leftmost pixel in bit 7 and
// its colour bytes the set pixels' colour in the high nibble, so both are converted.
inline constexpr Block kSc4Layout[] = {
    {0, kPaletteSize, Content::Palette},                             // 16 entries of 2 bytes
    {32, kPatternsSize, Content::Patterns, Conversion::ReverseBits}, // 256 x 8 rows, 1 bit a pixel
    {2080, kColoursSize, Content::Colours, Conversion::SwapNibbles}, // one per pattern row
};
inline constexpr std::size_t kSc4FileSize = FileSizeOf(kSc4Layout);
static_assert(IsWhole(kSc4Layout) && kSc4FileSize == 4128);

using Sc4Bytes = std::array<std::uint8_t, kSc4FileSize>;

// Any kSc4FileSize bytes are an SC4 file.
TileSet TileSetOfSc4(const Sc4Bytes& sc4);
Sc4Bytes Sc4BytesOf(const TileSet& tiles);
