#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Block sizes, the same in the SC4 and the TVK file.
constexpr std::size_t kPaletteSize = 32;    // 16 entries of 2 bytes
constexpr std::size_t kPatternsSize = 2048; // 256 patterns of 8 rows
constexpr std::size_t kColoursSize = 2048;  // one byte per pattern row
constexpr std::size_t kSc4FileSize = kPaletteSize + kPatternsSize + kColoursSize;

// One tile set, its blocks in TVK byte order: patterns mirrored, colours nibble-swapped,
// palette as read.
struct TileSet {
  std::array<std::uint8_t, kPaletteSize> uPalette;
  std::array<std::uint8_t, kPatternsSize> uPatterns;
  std::array<std::uint8_t, kColoursSize> uColours;
};

// An outcome that is dropped is a failure that goes unreported, so the compiler warns of it.
// (clang-format 14 takes the attribute for the start of a braced initialiser.)
// clang-format off
enum class [[nodiscard]] LoadResult { Loaded, CannotOpen, NotSc4, NotTvk, CannotRead };

enum class [[nodiscard]] WriteResult { Written, CannotCreate, CannotWrite };
// clang-format on

// Why a load or a write failed, beside its outcome, for the message that names the cause.
struct FileFault {
  int error = 0;       // the errno of the call that failed; 0 where none did (a short file)
  long long size = -1; // NotSc4, NotTvk: the size found, or -1 where it could not be measured
};
