#pragma once

#include "tileset/tile_set.h"

// The TVK file of Tavik 1.2 is always 4392 bytes, all single bytes or byte blocks:
//
//   offset  size  content
//        0     5  "TAVIK" (0x54 0x41 0x56 0x49 0x4B), no terminator
//        5     1  0x01
//        6     1  0x00
//        7  2048  patterns, leftmost pixel in bit 0
//     2055  2048  colours, the set pixels' colour in the low nibble
//     4103     1  0x00
//     4104    32  palette, as in the SC4 file
//     4136   256  0x00
constexpr std::size_t kTvkFileSize = 7 + kPatternsSize + kColoursSize + 1 + kPaletteSize + 256;

inline constexpr std::uint8_t uTvkHeader[7] = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};

using TvkImage = std::array<std::uint8_t, kTvkFileSize>;

// The whole TVK file for `tiles`, which are already in TVK byte order.
TvkImage TvkImageOf(const TileSet& tiles);

// Writes `tiles` as the TVK file at `path`, in one piece and the safe way file_system.h
// describes, so on any failure the path keeps its old bytes, even when it also named the input.
WriteResult WriteTvkFile(const char* path, const TileSet& tiles, FileFault& fault);
