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
// Exchanges halves, then pairs, then neighbours: shifts and masks only, so that a loop over a
// block becomes vector code.
constexpr std::uint8_t ReverseBits(std::uint8_t uByte) {
  unsigned uBits = uByte;
  uBits = ((uBits & 0xF0u) >> 4) | ((uBits & 0x0Fu) << 4);
  uBits = ((uBits & 0xCCu) >> 2) | ((uBits & 0x33u) << 2);
  uBits = ((uBits & 0xAAu) >> 1) | ((uBits & 0x55u) << 1);
  return static_cast<std::uint8_t>(uBits);
}

constexpr std::uint8_t SwapNibbles(std::uint8_t uByte) {
  return static_cast<std::uint8_t>(((uByte & 0x0Fu) << 4) | ((uByte & 0xF0u) >> 4));
}

// Fills `out` in TVK byte order. On CannotOpen `out` is untouched; on NotSc4 nothing was
// read and `fault.size` holds the size found; on CannotRead the file came up short after its
// size had been measured. `fault.error` holds the system's error number where a call failed.
LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault);
