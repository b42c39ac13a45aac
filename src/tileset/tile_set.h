#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Block sizes, the same in the SC4 and the TVK file.
constexpr std::size_t kPaletteSize = 32;    // 16 entries of 2 bytes
constexpr std::size_t kPatternsSize = 2048; // 256 patterns of 8 rows
constexpr std::size_t kColoursSize = 2048;  // one byte per pattern row

// One tile set, its blocks in TVK byte order: each pattern row's leftmost pixel in bit 0, each
// colour byte's set pixels in the low nibble, the palette as the MSX holds it.
struct TileSet {
  std::array<std::uint8_t, kPaletteSize> uPalette;
  std::array<std::uint8_t, kPatternsSize> uPatterns;
  std::array<std::uint8_t, kColoursSize> uColours;
};
