#pragma once

#include <array>

#include "tileset/layout.h"

// The TVK file of Tavik 1.2: a header, the tile set's blocks in TVK byte order, and zero bytes.
inline constexpr std::uint8_t uHeader[7] = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
inline constexpr std::uint8_t uValue = 0x00;

inline constexpr Block kTvkLayout[] = {
    {0, sizeof uHeader, Content::Signature, Conversion::AsIs, uHeader},
    {7, kPatternsSize, Content::Patterns},  // the leftmost pixel in bit 0
    {2055, kColoursSize, Content::Colours}, // the set pixels' colour in the low nibble
    {4103, 1, Content::Filler, Conversion::AsIs, &uValue},
    {4104, kPaletteSize, Content::Palette}, // as in the SC4 file
    {4136, 256, Content::Filler, Conversion::AsIs, &uValue},
};
inline constexpr std::size_t kTvkFileSize = FileSizeOf(kTvkLayout);
static_assert(IsWhole(kTvkLayout) && kTvkFileSize == 4392);

using TvkBytes = std::array<std::uint8_t, kTvkFileSize>;

// Fills `tiles` where `tvk` starts with uHeader, and answers whether it does; the filler
// bytes are not looked at.
bool TileSetOfTvk(const TvkBytes& tvk, TileSet& tiles);
TvkBytes TvkBytesOf(const TileSet& tiles);
