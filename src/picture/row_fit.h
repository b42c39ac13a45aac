#pragma once

#include <array>

#include "picture/colour_distance.h"
#include "picture/picture_grid.h"
#include "picture/row_encoding.h"

// The cost of a transparent pixel at an index other than 0, or of an opaque one at index 0.
constexpr double kWrongTransparency = 1000;

// Entry 0 is never looked at: index 0 is transparent.
using PaletteLabs = std::array<Lab, kPaletteColours>;

PaletteLabs LabsOf(const ImportPalette& palette);

// The indices that `--fit` gives the 8 cells of a row.
RowIndices FitRow(const GridCell* cells, const PaletteLabs& labs);

// The summed distance of the row's opaque cells to the colours of their indices, and those
// cells; an opaque cell at index 0 costs kWrongTransparency.
struct RowDistance {
  double sum = 0;
  int opaqueCells = 0;
};

RowDistance DistanceOfRow(const GridCell* cells, const RowIndices& indices, const PaletteLabs& labs);
