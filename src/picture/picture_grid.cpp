#include "picture/picture_grid.h"

#include <algorithm>
#include <cstddef>

#include "picture/picture_grid_squares.h"
#include "picture/tile_picture.h"

namespace {

constexpr int kMaxTileRows = 16;
constexpr std::size_t kRgbaBytes = 4;

// The scale and the height in cells, where the size is one the picture of a tile set can have.
bool ScaleOf(int width, int height, int& scale, int& cellHeight) {
  if (width <= 0 || height <= 0 || width % kGridWidth != 0) {
    return false;
  }
  scale = width / kGridWidth;
  if (scale < kMinScale || scale > kMaxScale || height % (kTileSide * scale) != 0) {
    return false;
  }
  const int tileRows = height / (kTileSide * scale);
  cellHeight = tileRows * kTileSide;
  return tileRows <= kMaxTileRows;
}

bool OwnIndices(const DecodedImage& image, const ImportOptions& options) {
  return image.indexed && !options.palette && !options.base &&
         std::all_of(image.uPixels.begin(), image.uPixels.end(),
                     [](std::uint8_t uIndex) { return uIndex < kPaletteColours; });
}

// Transparent cells are one colour whatever their RGB; where the indices count, a cell is its
// index.
int SquareKey(const GridCell& cell) {
  if (cell.uOwnIndex != kNoIndex) {
    return cell.uOwnIndex;
  }
  return cell.colour.alpha == 0 ? 1 << 9 : cell.levels;
}

ImportResult ReadPixel(const DecodedImage& image, std::size_t at, const PictureGrid& grid, bool fit,
                       GridCell& cell, ImportReport& report) {
  Rgba colour;
  if (image.indexed) {
    const std::uint8_t uIndex = image.uPixels[at];
    if (uIndex >= image.palette.size()) {
      report.index = uIndex;
      report.paletteEntries = static_cast<int>(image.palette.size());
      return ImportResult::IndexNotInPalette;
    }
    colour = image.palette[uIndex];
    cell.uOwnIndex = grid.ownIndices ? uIndex : kNoIndex;
    cell.indexZero = uIndex == 0;
  } else {
    const std::uint8_t* pixel = image.uPixels.data() + at * kRgbaBytes;
    colour = {pixel[0], pixel[1], pixel[2], pixel[3]};
  }
  if (!SetCellColour(colour, fit, cell)) {
    report.colour = colour;
    return ImportResult::PartialAlpha;
  }
  return ImportResult::Imported;
}

// Every pixel into `grid`, whose scale and size in cells are set, read one by one to name the
// first that fails.
ImportResult ReadPixels(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid,
                        ImportReport& report) {
  const int scale = grid.scale;
  const auto width = static_cast<std::size_t>(image.width);
  grid.ownIndices = OwnIndices(image, options);
  const auto gridWidth = static_cast<std::size_t>(grid.width);
  grid.cells.assign(gridWidth * static_cast<std::size_t>(grid.height), GridCell{});
  for (int y = 0; y < image.height; ++y) {
    GridCell* cells = grid.cells.data() + static_cast<std::size_t>(y / scale) * gridWidth;
    for (int x = 0; x < image.width; ++x) {
      GridCell cell;
      const ImportResult result =
          ReadPixel(image, static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x), grid,
                    options.fit, cell, report);
      if (result != ImportResult::Imported) {
        report.pixel = {x, y};
        return result;
      }
      GridCell& square = cells[x / scale];
      if (x % scale == 0 && y % scale == 0) {
        square = cell;
      } else if (SquareKey(cell) != SquareKey(square)) {
        report.pixel = {x, y};
        report.square = {x - x % scale, y - y % scale};
        return ImportResult::NotUniform;
      }
    }
  }
  return ImportResult::Imported;
}

ImportResult ReadCells(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid,
                       ImportReport& report) {
  report.scale = grid.scale;
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  report.pixelBytes = image.uPixels.size();
  report.expectedBytes = image.indexed ? pixels : pixels * kRgbaBytes;
  if (report.pixelBytes != report.expectedBytes) {
    return ImportResult::PixelsMissing;
  }
  // Almost every picture has each square's pixels the same bytes, and is read a square at a
  // time; any other is read again pixel by pixel, which finds the same cells or the fault.
  if (ReadSameBytesSquares(image, options, grid)) {
    return ImportResult::Imported;
  }
  return ReadPixels(image, options, grid, report);
}

} // namespace

ImportResult ReadPictureGrid(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid,
                             ImportReport& report) {
  report.width = image.width;
  report.height = image.height;
  int scale = 0;
  int cellHeight = 0;
  if (!ScaleOf(image.width, image.height, scale, cellHeight)) {
    return ImportResult::WrongSize;
  }
  grid.scale = scale;
  grid.width = kGridWidth;
  grid.height = cellHeight;
  return ReadCells(image, options, grid, report);
}

ImportResult ReadMapGrid(const DecodedImage& image, const ImportOptions& options, int scale, int maxTiles,
                         PictureGrid& grid, ImportReport& report) {
  report.width = image.width;
  report.height = image.height;
  const int tileSide = kTileSide * scale;
  if (scale < kMinScale || scale > kMaxScale || image.width <= 0 || image.height <= 0 ||
      image.width % tileSide != 0 || image.height % tileSide != 0 || image.width / tileSide > maxTiles ||
      image.height / tileSide > maxTiles) {
    return ImportResult::WrongSize;
  }
  grid.scale = scale;
  grid.width = image.width / scale;
  grid.height = image.height / scale;
  return ReadCells(image, options, grid, report);
}
