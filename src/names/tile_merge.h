#pragma once

#include <array>

#include "names/name_table.h"
#include "picture/map_picture.h"

// A map picture's tiles merged until each bank's cells use at most `maxTiles` of them (cells of
// the same pixels are one tile, as in name_table.h). At each step the two tiles whose merge adds
// the least CIEDE2000 distance are made one: every cell of either is shown as the one tile that
// lies least far from all those cells' pixels, each row of it two colours of the palette, so the
// distance counts every cell that uses them. A bank that fits is left as it is. The distance
// that chooses the merges is between the colours of the palette shown before and after, a
// transparent pixel shown opaque or an opaque one transparent costing 1000.
//
// What the merge did is told against the drawing (the map's `drawn` colours, or where it has
// none its rows as they stood): the mean distance of the bank's pixels to the colours they are
// drawn in, before and after, summed over every pixel (a transparent one shown opaque or an
// opaque one transparent costing 1000) and shared among the opaque ones.

constexpr int kMaxMergedTiles = 1024; // the tiles of a bank that a merge starts from

struct MergeReport {
  int bankCount = 1;
  std::array<int, kMaxBanks> before{}; // the tiles each bank's cells use
  std::array<int, kMaxBanks> after{};  // and once merged
  // The mean distance of a bank's opaque pixels to the drawing, before and after; the same
  // where the bank is left as it is.
  std::array<double, kMaxBanks> meanBefore{};
  std::array<double, kMaxBanks> meanAfter{};
};

// clang-format off
enum class [[nodiscard]] MergeResult {
  Merged,      // or left as it was, where it fits
  NotAScreen,  // three banks asked for a map that is not 32 x 24 cells
  TooManyTiles // a bank's cells use more than kMaxMergedTiles: `report.before` says how many
};
// clang-format on

// `map` is changed only where the result is Merged. `bankCount` is 1 or 3, `maxTiles` from 1.
MergeResult MergeTiles(MapPicture& map, int bankCount, int maxTiles, MergeReport& report);
