#pragma once

#include <array>

#include "tileset/layout.h"

// The screen-4 image that MSX-BASIC's BSAVE"FILE",0,&H3FFF,S writes and BLOAD"FILE",S reads:
// a 7-byte header (the byte FE, then start 0x0000, end 0x3FFF and run 0x0000) and the 16384
// bytes of video memory. The tile set is in each third of the screen, patterns and colours in
// SC4 byte order, the name table shows tile t at column t mod 32, row t div 32 of each third,
// the palette is where SCREEN 4 keeps it for COLOR=RESTORE, and the sprite attribute table
// starts with the end mark of sprite mode 2. The table is in bload_format.cpp.
inline constexpr std::size_t kBloadHeaderSize = 7;
inline constexpr std::size_t kVideoMemorySize = 0x4000;
inline constexpr std::size_t kBloadFileSize = kBloadHeaderSize + kVideoMemorySize;
inline constexpr std::size_t kBloadBlockCount = 14;
extern const Block kBloadLayout[kBloadBlockCount];

using BloadBytes = std::array<std::uint8_t, kBloadFileSize>;

// Fills `tiles` from the first third and the palette where `bload` starts with the header, and
// answers whether it does; the rest of video memory is not looked at.
bool TileSetOfBload(const BloadBytes& bload, TileSet& tiles);
BloadBytes BloadBytesOf(const TileSet& tiles);

// Writes all kBloadFileSize bytes of the image to `file`, as BloadBytesOf makes them.
void WriteBload(const TileSet& tiles, std::uint8_t* file);

// A whole screen: as WriteBload, but each third with its own tiles, `thirds[i]` for third i
// (the palette the first's), and the 768 names of `uScreenNames` (32 x 24, row by row) as the name
// table.
inline constexpr std::size_t kScreenThirds = 3;
void WriteScreenBload(const std::array<TileSet, kScreenThirds>& thirds, const std::uint8_t* uScreenNames,
                      std::uint8_t* file);
