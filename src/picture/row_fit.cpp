#include "picture/row_fit.h"

#include <algorithm>
#include <cstddef>

namespace {

using Distances = std::array<double, kPaletteColours>;

Distances DistancesOf(const GridCell& cell, const PaletteLabs& labs) {
  Distances distances{};
  const bool opaque = cell.colour.alpha != 0;
  distances.fill(opaque ? 0 : kWrongTransparency);
  distances[0] = opaque ? kWrongTransparency : 0;
  if (opaque) {
    const Lab lab = LabOf(cell.colour);
    for (std::size_t i = 1; i < distances.size(); ++i) {
      distances[i] = Ciede2000(lab, labs[i]);
    }
  }
  return distances;
}

bool SameDrawn(const Rgba& first, const Rgba& second) {
  return first.red == second.red && first.green == second.green && first.blue == second.blue &&
         first.alpha == second.alpha;
}

} // namespace

PaletteLabs LabsOf(const ImportPalette& palette) {
  PaletteLabs labs{};
  for (std::size_t i = 1; i < labs.size(); ++i) {
    labs[i] = LabOf(DrawnColour(palette.levels[i]));
  }
  return labs;
}

RowIndices FitRow(const GridCell* cells, const PaletteLabs& labs) {
  std::array<Distances, kRowPixels> distances{};
  for (std::size_t x = 0; x < distances.size(); ++x) {
    // A colour met before in the row costs what it cost there.
    std::size_t before = 0;
    while (before < x && !SameDrawn(cells[before].colour, cells[x].colour)) {
      ++before;
    }
    distances[x] = before < x ? distances[before] : DistancesOf(cells[x], labs);
  }

  std::size_t bestLow = 0;
  std::size_t bestHigh = 0;
  double bestCost = 0;
  for (std::size_t low = 0; low < kPaletteColours; ++low) {
    for (std::size_t high = low; high < kPaletteColours; ++high) {
      double cost = 0;
      for (const Distances& d : distances) {
        cost += std::min(d[low], d[high]);
      }
      // Strictly less, so that a tie keeps the pair found first: the lower first index, then
      // the lower second.
      if ((low == 0 && high == 0) || cost < bestCost) {
        bestLow = low;
        bestHigh = high;
        bestCost = cost;
      }
    }
  }

  RowIndices indices{};
  for (std::size_t x = 0; x < indices.size(); ++x) {
    indices[x] =
        static_cast<std::uint8_t>(distances[x][bestLow] <= distances[x][bestHigh] ? bestLow : bestHigh);
  }
  return indices;
}

RowDistance DistanceOfRow(const GridCell* cells, const RowIndices& indices, const PaletteLabs& labs) {
  RowDistance distance;
  for (std::size_t x = 0; x < indices.size(); ++x) {
    if (cells[x].colour.alpha != 0) {
      const std::uint8_t uIndex = indices[x];
      distance.sum +=
          uIndex == 0 ? kWrongTransparency : Ciede2000(LabOf(cells[x].colour), labs[uIndex & 0x0Fu]);
      ++distance.opaqueCells;
    }
  }
  return distance;
}
