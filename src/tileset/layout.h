#pragma once

#include <cstddef>
#include <cstdint>

#include "tileset/tile_set.h"

// A file format's layout: a table of the blocks it is made of, in order, from which both
// reading and writing the format are made.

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

enum class Content {
  Palette, // the tile set's blocks
  Patterns,
  Colours,
  Signature, // the bytes `fixed` points to, which a file of the format must hold
  Filler,    // every byte *fixed when written, not looked at when read
  Fixed,     // the bytes `fixed` points to when written, not looked at when read
};

// How a tile set block's bytes become the file's, and back: each way is its own inverse.
enum class Conversion { AsIs, ReverseBits, SwapNibbles };

struct Block {
  std::size_t offset;
  std::size_t size;
  Content content;
  Conversion conversion = Conversion::AsIs;
  const std::uint8_t* fixed = nullptr;
};

// Where the last block ends.
template <std::size_t N> constexpr std::size_t FileSizeOf(const Block (&layout)[N]) {
  return layout[N - 1].offset + layout[N - 1].size;
}

// Whether the blocks follow one another from offset 0 with no gap, each tile set block of the
// size of the tile set's and each other of some bytes.
template <std::size_t N> constexpr bool IsWhole(const Block (&layout)[N]) {
  std::size_t end = 0;
  for (const Block& block : layout) {
    const bool sized = block.content == Content::Palette    ? block.size == kPaletteSize
                       : block.content == Content::Patterns ? block.size == kPatternsSize
                       : block.content == Content::Colours  ? block.size == kColoursSize
                                                            : block.size > 0;
    if (block.offset != end || !sized) {
      return false;
    }
    end += block.size;
  }
  return true;
}

// `file` holds the format's whole file. A layout may hold a tile set block more than once, as
// video memory holds the tiles once for each third of the screen: each is written, and the
// first is the one read.
bool HasSignature(const Block* layout, std::size_t count, const std::uint8_t* file);
void ReadBlocks(const Block* layout, std::size_t count, const std::uint8_t* file, TileSet& tiles);
void WriteBlocks(const Block* layout, std::size_t count, const TileSet& tiles, std::uint8_t* file);
