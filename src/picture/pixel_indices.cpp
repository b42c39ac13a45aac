#include "picture/pixel_indices.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t kLevelColours = 512;

// For each colour, the lowest index from 1 to 15 that P gives it, else kOffPalette.
std::array<std::uint8_t, kLevelColours> LowestIndices(const ImportPalette& palette) {
  std::array<std::uint8_t, kLevelColours> uLowest{};
  uLowest.fill(kOffPalette);
  for (std::size_t i = kPaletteColours - 1; i >= 1; --i) {
    uLowest[palette.levels[i]] = static_cast<std::uint8_t>(i);
  }
  return uLowest;
}

// Index 0 for a transparent cell, and for one of index 0 whose colour no other index has.
std::uint8_t IndexOf(const GridCell& cell, const std::array<std::uint8_t, kLevelColours>& uLowest) {
  const std::uint8_t uLowestIndex = uLowest[cell.levels];
  if (cell.colour.alpha == 0 || (uLowestIndex == kOffPalette && cell.indexZero)) {
    return 0;
  }
  const bool ownCounts = cell.uOwnIndex != 0 && cell.uOwnIndex != kNoIndex;
  return ownCounts ? cell.uOwnIndex : uLowestIndex;
}

} // namespace

std::vector<std::uint8_t> IndexCells(const PictureGrid& grid, const ImportPalette& palette) {
  const std::array<std::uint8_t, kLevelColours> uLowest = LowestIndices(palette);
  std::vector<std::uint8_t> uIndices(grid.cells.size());
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    uIndices[i] = IndexOf(grid.cells[i], uLowest);
  }
  return uIndices;
}
