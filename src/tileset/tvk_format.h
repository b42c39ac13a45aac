#pragma once

#include <array>

#include "tileset/layout.h"

// The TVK file of Tavik 1.2: a header, the tile set's blocks in TVK byte order, and zero
// bytes. The table is in tvk_format.cpp, beside the header bytes it points to.
inline constexpr std::size_t kTvkFileSize = 4392;
inline constexpr std::size_t kTvkBlockCount = 6;
extern const Block kTvkLayout[kTvkBlockCount];

using TvkBytes = std::array<std::uint8_t, kTvkFileSize>;

// Fills `tiles` where `tvk` starts with the TVK header, and answers whether it does; the
// filler bytes are not looked at.
bool TileSetOfTvk(const TvkBytes& tvk, TileSet& tiles);
TvkBytes TvkBytesOf(const TileSet& tiles);
