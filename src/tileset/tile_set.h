#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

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

// The files a tile set is kept in: the two editors' files, and the screen-4 image that
// MSX-BASIC's BSAVE writes and BLOAD reads.
enum class TileKind { Sc4, Tvk, Bload };

// What a loader answers; each answers only the "not" of its own kind. Every load fills the
// tile set only on Loaded. CannotOpen: `fault.error` says why. NotSc4, NotTvk, NotTileSet: the
// file is not of the kind; `fault.size` holds the size found, or -1 with `fault.error` where it
// could not be measured (a TVK file of the right size without its header keeps that size).
// CannotRead: the file came up short, or changed, after it was measured; `fault.error` is 0
// where it simply ended early.
// clang-format off
enum class [[nodiscard]] LoadResult { Loaded, CannotOpen, NotSc4, NotTvk, NotTileSet, CannotRead };
// clang-format on

// Writing a tile set answers platform/file_system.h's WriteResult: the writers replace files
// the safe way it describes, so on any failure the path keeps its old bytes, even where it also
// named the input.
