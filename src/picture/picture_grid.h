#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour_levels.h"
#include "picture/picture_import.h"

// The picture checked and brought down to one cell a square: 128 cells across, 8 a tile row
// down.

constexpr std::uint8_t kNoIndex = 0xFF;
constexpr int kGridWidth = 128;

struct GridCell {
  Rgba colour;                       // the square's first pixel; alpha 0 or 255
  Levels levels = 0;                 // of an opaque cell
  std::uint8_t uOwnIndex = kNoIndex; // in an indexed picture
};

struct PictureGrid {
  int scale = 0;
  int height = 0;              // in cells
  std::vector<GridCell> cells; // row by row
};

// Checks the size, every pixel and every square. Imported where the picture passes, else why
// not, with the place in `report`.
ImportResult ReadPictureGrid(const DecodedImage& image, bool fit, PictureGrid& grid, ImportReport& report);
