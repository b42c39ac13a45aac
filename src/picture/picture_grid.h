#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour_levels.h"
#include "picture/picture_import.h"

// The picture checked and brought down to one cell a square: for a tile set's picture 128
// cells across, 8 a tile row down; for a map picture 8 a tile across and down.

constexpr std::uint8_t kNoIndex = 0xFF;
constexpr int kGridWidth = 128;

struct GridCell {
  Rgba colour;                       // the square's first pixel; alpha 0 or 255
  Levels levels = 0;                 // of an opaque cell
  std::uint8_t uOwnIndex = kNoIndex; // where the picture's indices count
  bool indexZero = false;            // a pixel of index 0 of an indexed picture, counting or not
};

struct PictureGrid {
  int scale = 0;
  int width = 0;  // in cells
  int height = 0; // in cells
  // Whether the pixels keep their indices: in an indexed picture whose every index is below
  // 16, read without a palette given. Its first 16 entries are then the palette.
  bool ownIndices = false;
  std::vector<GridCell> cells; // row by row
};

// Checks the size, every pixel and every square. Imported where the picture passes, else why
// not, with the place in `report`. A square is one index where the indices count, else one
// colour.
ImportResult ReadPictureGrid(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid,
                             ImportReport& report);

// As ReadPictureGrid, for a map picture at `scale`: a picture of any number of tiles of
// 8 x scale pixels across and down, at most `maxTiles` each way. WrongSize where it is not.
ImportResult ReadMapGrid(const DecodedImage& image, const ImportOptions& options, int scale, int maxTiles,
                         PictureGrid& grid, ImportReport& report);
