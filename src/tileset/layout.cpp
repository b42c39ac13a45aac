#include "tileset/layout.h"

#include <algorithm>

namespace {

// The tile set's block for `content`, for a TileSet or a const one.
template <typename Tiles> auto* BytesOf(Tiles& tiles, Content content) {
  return content == Content::Palette    ? tiles.uPalette.data()
         : content == Content::Patterns ? tiles.uPatterns.data()
                                        : tiles.uColours.data();
}

bool IsTileSetBlock(const Block& block) {
  return block.content == Content::Palette || block.content == Content::Patterns ||
         block.content == Content::Colours;
}

// Plain loops over whole blocks, which the compiler turns into vector code.
void Convert(Conversion conversion, const std::uint8_t* from, std::size_t size, std::uint8_t* to) {
  switch (conversion) {
  case Conversion::AsIs:
    std::copy_n(from, size, to);
    break;
  case Conversion::ReverseBits:
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = ReverseBits(from[i]);
    }
    break;
  case Conversion::SwapNibbles:
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = SwapNibbles(from[i]);
    }
    break;
  }
}

bool ComesFirst(const Block* layout, std::size_t index) {
  return std::none_of(layout, layout + index,
                      [&](const Block& before) { return before.content == layout[index].content; });
}

} // namespace

bool HasSignature(const Block* layout, std::size_t count, const std::uint8_t* file) {
  return std::all_of(layout, layout + count, [&](const Block& block) {
    return block.content != Content::Signature ||
           std::equal(block.fixed, block.fixed + block.size, file + block.offset);
  });
}

void ReadBlocks(const Block* layout, std::size_t count, const std::uint8_t* file, TileSet& tiles) {
  for (std::size_t i = 0; i < count; ++i) {
    const Block& block = layout[i];
    if (IsTileSetBlock(block) && ComesFirst(layout, i)) {
      Convert(block.conversion, file + block.offset, block.size, BytesOf(tiles, block.content));
    }
  }
}

void WriteBlocks(const Block* layout, std::size_t count, const TileSet& tiles, std::uint8_t* file) {
  for (std::size_t i = 0; i < count; ++i) {
    const Block& block = layout[i];
    std::uint8_t* at = file + block.offset;
    if (IsTileSetBlock(block)) {
      Convert(block.conversion, BytesOf(tiles, block.content), block.size, at);
    } else if (block.content == Content::Signature || block.content == Content::Fixed) {
      std::copy_n(block.fixed, block.size, at);
    } else {
      std::fill_n(at, block.size, *block.fixed);
    }
  }
}
