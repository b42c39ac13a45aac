#include "picture/picture_grid_squares.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t kRgbaBytes = 4;
constexpr std::size_t kIndexValues = 256;

// Whether the `count` pixels of `pixelBytes` bytes each from `pixel` are the same bytes.
bool SameBytes(const std::uint8_t* pixel, std::size_t pixelBytes, std::size_t count) {
  const std::size_t bytes = pixelBytes * count;
  for (std::size_t i = pixelBytes; i < bytes; ++i) {
    if (pixel[i] != pixel[i - pixelBytes]) {
      return false;
    }
  }
  return true;
}

// Whether every square of `scale` x `scale` pixels is the same bytes throughout: the top row
// of each row of squares square by square, the rows below it against it whole.
bool SquaresOfSameBytes(const DecodedImage& image, std::size_t scale, std::size_t pixelBytes) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * pixelBytes;
  const std::size_t squareBytes = scale * pixelBytes;
  const auto height = static_cast<std::size_t>(image.height);
  if (scale == 1) {
    return true;
  }
  for (std::size_t y = 0; y < height; y += scale) {
    const std::uint8_t* top = image.uPixels.data() + y * rowBytes;
    for (std::size_t x = 0; x < rowBytes; x += squareBytes) {
      if (!SameBytes(top + x, pixelBytes, scale)) {
        return false;
      }
    }
    for (std::size_t below = 1; below < scale; ++below) {
      if (std::memcmp(top + below * rowBytes, top, rowBytes) != 0) {
        return false;
      }
    }
  }
  return true;
}

// Calls `visit(cell, pixel)` for each cell of `grid` and the place of its first pixel, both
// counted from 0 row by row, while it returns true; false where it returned false.
template <typename Visit>
bool EachFirstPixel(const PictureGrid& grid, const DecodedImage& image, Visit visit) {
  const auto width = static_cast<std::size_t>(image.width);
  const auto scale = static_cast<std::size_t>(grid.scale);
  const std::size_t end = width * static_cast<std::size_t>(image.height);
  std::size_t cell = 0;
  for (std::size_t row = 0; row < end; row += scale * width) {
    for (std::size_t pixel = row; pixel < row + width; pixel += scale) {
      if (!visit(cell++, pixel)) {
        return false;
      }
    }
  }
  return true;
}

struct IndexCell {
  GridCell cell;
  bool passes = false;
};

// The cell of a pixel of each index, and whether such a pixel passes.
std::array<IndexCell, kIndexValues> IndexCells(const DecodedImage& image, bool ownIndices, bool fit) {
  std::array<IndexCell, kIndexValues> cells{};
  for (std::size_t i = 0; i < image.palette.size() && i < kIndexValues; ++i) {
    IndexCell& entry = cells[i];
    entry.passes = SetCellColour(image.palette[i], fit, entry.cell);
    entry.cell.uOwnIndex = ownIndices ? static_cast<std::uint8_t>(i) : kNoIndex;
    entry.cell.indexZero = i == 0;
  }
  return cells;
}

bool ReadIndexedCells(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid) {
  const std::uint8_t* uPixels = image.uPixels.data();
  grid.ownIndices = !options.palette && !options.base &&
                    EachFirstPixel(grid, image, [uPixels](std::size_t, std::size_t pixel) {
                      return uPixels[pixel] < kPaletteColours;
                    });
  const std::array<IndexCell, kIndexValues> cells = IndexCells(image, grid.ownIndices, options.fit);
  GridCell* gridCells = grid.cells.data();
  return EachFirstPixel(grid, image, [&cells, uPixels, gridCells](std::size_t cell, std::size_t pixel) {
    const IndexCell& entry = cells[uPixels[pixel]];
    gridCells[cell] = entry.cell;
    return entry.passes;
  });
}

bool ReadRgbaCells(const DecodedImage& image, bool fit, PictureGrid& grid) {
  grid.ownIndices = false;
  const std::uint8_t* uPixels = image.uPixels.data();
  GridCell* gridCells = grid.cells.data();
  return EachFirstPixel(grid, image, [uPixels, gridCells, fit](std::size_t cell, std::size_t pixel) {
    const std::uint8_t* rgba = uPixels + pixel * kRgbaBytes;
    return SetCellColour({rgba[0], rgba[1], rgba[2], rgba[3]}, fit, gridCells[cell]);
  });
}

} // namespace

bool SetCellColour(Rgba colour, bool fit, GridCell& cell) {
  if (colour.alpha != 0 && colour.alpha != 255) {
    if (!fit) {
      return false;
    }
    colour.alpha = colour.alpha < 128 ? 0 : 255;
  }
  cell.colour = colour;
  cell.levels = colour.alpha == 0 ? 0 : LevelsOf(colour);
  return true;
}

bool ReadSameBytesSquares(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid) {
  const std::size_t pixelBytes = image.indexed ? 1 : kRgbaBytes;
  if (!SquaresOfSameBytes(image, static_cast<std::size_t>(grid.scale), pixelBytes)) {
    return false;
  }
  grid.cells.assign(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height), GridCell{});
  return image.indexed ? ReadIndexedCells(image, options, grid) : ReadRgbaCells(image, options.fit, grid);
}
