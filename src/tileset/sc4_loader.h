#pragma once

#include <cstdint>

#include "tileset/tile_set.h"

// The SC4 file holds a screen-4 tile set as MSX video memory lays it out, in exactly
// kSc4FileSize bytes with no header, so its size is the only way to recognise it:
//
//   offset  size  block
//        0    32  palette: 16 entries of 2 bytes, passed on unchanged
//       32  2048  patterns: 256 x 8 rows, 1 bit per pixel, leftmost pixel in bit 7
//     2080  2048  colours: one per pattern row, in the same order; the high nibble colours
//                 the set pixels, the low nibble the clear ones
//
// TVK stores the rows mirrored and the nibbles exchanged, so the loader converts both.

// Bit i of the result is bit 7 - i of uByte.
constexpr std::uint8_t ReverseBits(std::uint8_t uByte) {
  // The multiply-and-mask bit reversal for 32-bit arithmetic; the bits lost to the last
  // product's overflow never reach the kept byte.
  const std::uint32_t uSpread = ((uByte * 0x802u) & 0x22110u) | ((uByte * 0x8020u) & 0x88440u);
  return static_cast<std::uint8_t>((uSpread * 0x10101u) >> 16);
}

constexpr std::uint8_t SwapNibbles(std::uint8_t uByte) {
  return static_cast<std::uint8_t>(((uByte & 0x0Fu) << 4) | ((uByte & 0xF0u) >> 4));
}

// Fills `out` in TVK byte order. On CannotOpen `out` is untouched; on NotSc4 nothing was
// read; on CannotRead the file came up short after its size had been measured.
LoadResult LoadSc4File(const char* path, TileSet& out);
