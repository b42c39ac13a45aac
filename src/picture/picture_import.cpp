#include "picture/picture_import.h"

#include "picture/map_picture.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <utility>
#include <vector>

#include "picture/import_palette.h"
#include "picture/picture_grid.h"
#include "picture/pixel_indices.h"
#include "picture/row_encoding.h"
#include "picture/row_fit.h"
#include "picture/tile_picture.h"

namespace {

constexpr std::size_t kSide = kTileSide;

// Where a tile row lies in the grid.
struct TileRow {
  std::size_t row = 0;  // tile x 8 + line, its place in the pattern and colour blocks
  std::size_t cell = 0; // its leftmost cell
};

std::size_t TilesAcross(const PictureGrid& grid) { return static_cast<std::size_t>(grid.width) / kSide; }

TileRow TileRowAt(const PictureGrid& grid, std::size_t tile, std::size_t line) {
  const std::size_t across = TilesAcross(grid);
  const auto width = static_cast<std::size_t>(grid.width);
  return {tile * kSide + line, ((tile / across) * kSide + line) * width + (tile % across) * kSide};
}

void NoteFirstOffPalette(const PictureGrid& grid, const std::vector<std::uint8_t>& uIndices,
                         ImportReport& report) {
  const auto first = std::find(uIndices.begin(), uIndices.end(), kOffPalette);
  const auto at = static_cast<std::size_t>(first - uIndices.begin());
  const auto width = static_cast<std::size_t>(grid.width);
  report.pixel = {static_cast<int>(at % width) * grid.scale, static_cast<int>(at / width) * grid.scale};
  report.colour = grid.cells[at].colour;
}

void NoteClash(std::size_t tile, std::size_t line, unsigned mask, const PictureGrid& grid,
               ImportReport& report) {
  if (report.clashCount < kListedClashes) {
    const int scale = grid.scale;
    const std::size_t across = TilesAcross(grid);
    RowClash& clash = report.clashes[static_cast<std::size_t>(report.clashCount)];
    clash.tile = static_cast<int>(tile);
    clash.column = static_cast<int>(tile % across);
    clash.row = static_cast<int>(tile / across);
    clash.line = static_cast<int>(line);
    clash.start = {clash.column * kTileSide * scale, (clash.row * kTileSide + clash.line) * scale};
    for (unsigned i = 0; i < kPaletteColours; ++i) {
      if ((mask & (1u << i)) != 0) {
        clash.uIndices[static_cast<std::size_t>(clash.indexCount++)] = static_cast<std::uint8_t>(i);
      }
    }
  }
  ++report.clashCount;
}

RowBytes BaseRow(const TileSet& base, std::size_t row) { return {base.uPatterns[row], base.uColours[row]}; }

RowBytes Encode(const RowIndices& indices, const ImportOptions& options, const ImportPalette& palette,
                std::size_t row) {
  if (!options.base) {
    return EncodeRow(indices);
  }
  return EncodeRowOnBase(indices, BaseRow(*options.base, row), palette);
}

// Whether the row now differs from the base's, which it counts.
bool NoteBaseChange(const GridCell* cells, const RowBytes& bytes, const ImportOptions& options,
                    const ImportPalette& palette, std::size_t row, ImportReport& report) {
  const RowBytes base = BaseRow(*options.base, row);
  if (bytes.uPattern == base.uPattern && bytes.uColour == base.uColour) {
    return false;
  }
  ++report.baseRowsChanged;
  if (ShowsTheColoursOf(cells, base, palette)) {
    ++report.transparencyRowsChanged;
  }
  return true;
}

void NoteChangedTile(std::size_t tile, ImportReport& report) {
  if (report.changedTileCount < kListedTiles) {
    report.changedTiles[static_cast<std::size_t>(report.changedTileCount)] = static_cast<int>(tile);
  }
  ++report.changedTileCount;
}

// The picture's pixels in the row that are opaque but index 0.
int OpaqueZeroPixels(const GridCell* cells, const RowIndices& indices, int scale) {
  int count = 0;
  for (std::size_t x = 0; x < indices.size(); ++x) {
    count += indices[x] == 0 && cells[x].colour.alpha != 0 ? scale * scale : 0;
  }
  return count;
}

void NoteDistance(const GridCell* cells, const RowIndices& indices, const PaletteLabs& labs, bool fit,
                  ImportReport& report) {
  if (fit) {
    const RowDistance distance = DistanceOfRow(cells, indices, labs);
    report.fittedDistance += distance.sum;
    report.opaqueCells += distance.opaqueCells;
  }
}

// What became of a tile row: as drawn, fitted, or refused (it clashes or holds an off-palette
// colour and `fit` is not given). A row fitted or refused is one a clash picture marks.
enum class RowOutcome { AsDrawn, Fitted, Refused };

// The indices of a tile row by the import's rules, fitted where it clashes or holds an
// off-palette colour and `fit` is given, or the clash noted where it cannot be.
RowOutcome IndicesOfRow(const PictureGrid& grid, const std::vector<std::uint8_t>& uIndices,
                        const PaletteLabs& labs, bool fit, std::size_t tile, std::size_t line,
                        RowIndices& indices, ImportReport& report) {
  const TileRow at = TileRowAt(grid, tile, line);
  const GridCell* cells = grid.cells.data() + at.cell;
  std::copy_n(uIndices.begin() + static_cast<std::ptrdiff_t>(at.cell), kRowPixels, indices.begin());
  const bool offPalette = std::find(indices.begin(), indices.end(), kOffPalette) != indices.end();
  const unsigned mask = offPalette ? 0 : IndexMask(indices);
  const bool clash = std::bitset<kPaletteColours>(mask).count() > 2;
  if (!offPalette && !clash) {
    report.opaqueZeroPixels += OpaqueZeroPixels(cells, indices, grid.scale);
    NoteDistance(cells, indices, labs, fit, report);
    return RowOutcome::AsDrawn;
  }
  if (!fit) {
    if (clash) {
      NoteClash(tile, line, mask, grid, report);
    }
    return RowOutcome::Refused;
  }
  indices = FitRow(cells, labs);
  ++report.rowsChanged;
  NoteDistance(cells, indices, labs, fit, report);
  return RowOutcome::Fitted;
}

std::size_t TileCount(const PictureGrid& grid) {
  return static_cast<std::size_t>(grid.height) / kSide * TilesAcross(grid);
}

// Encodes every row of the picture into `tiles`, or fits it, or notes why it cannot be.
void EncodeRows(const PictureGrid& grid, const std::vector<std::uint8_t>& uIndices,
                const ImportOptions& options, const ImportPalette& palette, TileSet& tiles,
                ImportReport& report) {
  const PaletteLabs labs = options.fit ? LabsOf(palette) : PaletteLabs{};
  const std::size_t tileCount = TileCount(grid);
  for (std::size_t tile = 0; tile < tileCount; ++tile) {
    bool tileChanged = false;
    for (std::size_t line = 0; line < kSide; ++line) {
      RowIndices indices{};
      const RowOutcome outcome = IndicesOfRow(grid, uIndices, labs, options.fit, tile, line, indices, report);
      const TileRow at = TileRowAt(grid, tile, line);
      if (outcome != RowOutcome::AsDrawn) {
        report.uMarkedRows[at.row] = 1;
      }
      if (outcome == RowOutcome::Refused) {
        continue;
      }
      const RowBytes bytes = Encode(indices, options, palette, at.row);
      tiles.uPatterns[at.row] = bytes.uPattern;
      tiles.uColours[at.row] = bytes.uColour;
      if (options.base &&
          NoteBaseChange(grid.cells.data() + at.cell, bytes, options, palette, at.row, report)) {
        tileChanged = true;
      }
    }
    if (tileChanged) {
      NoteChangedTile(tile, report);
    }
  }
}

// What a picture's pixels are once checked, the palette chosen and every cell indexed.
struct IndexedPicture {
  PictureGrid grid;
  ImportPalette palette;
  std::vector<std::uint8_t> uIndices;
};

// Too many colours leaves the picture indexed against the MSX2 default palette, as its rows
// are still examined.
ImportResult IndexPicture(const DecodedImage& image, const ImportOptions& options, IndexedPicture& picture,
                          ImportReport& report) {
  const ImportResult result = ChoosePalette(image, picture.grid, options, picture.palette, report);
  if (result != ImportResult::Imported && result != ImportResult::TooManyColours) {
    return result;
  }
  picture.uIndices = IndexCells(picture.grid, picture.palette);
  return result;
}

// Whether the rows are examined after `result`: where the picture is indexed.
bool RowsFollow(ImportResult result) {
  return result == ImportResult::Imported || result == ImportResult::TooManyColours;
}

// After the rows are examined: too many colours, the first off-palette colour, then the clashes.
ImportResult RowsResult(const IndexedPicture& picture, const ImportOptions& options, ImportResult indexed,
                        ImportReport& report) {
  report.rowsExamined = true;
  if (indexed != ImportResult::Imported) {
    return indexed;
  }
  if (!options.fit &&
      std::find(picture.uIndices.begin(), picture.uIndices.end(), kOffPalette) != picture.uIndices.end()) {
    NoteFirstOffPalette(picture.grid, picture.uIndices, report);
    return ImportResult::OffPalette;
  }
  return report.clashCount > 0 ? ImportResult::Clashes : ImportResult::Imported;
}

// A chosen palette is fitted to, and takes every pixel by its colour.
ImportOptions OptionsOf(const ImportOptions& given) {
  ImportOptions options = given;
  options.fit = given.fit || given.autoPalette;
  return options;
}

void TakeByColour(PictureGrid& grid) {
  grid.ownIndices = false;
  for (GridCell& cell : grid.cells) {
    cell.uOwnIndex = kNoIndex;
    cell.indexZero = false;
  }
}

ImportResult ReadIndexed(const DecodedImage& image, const ImportOptions& options, int scale, int maxTiles,
                         IndexedPicture& picture, ImportReport& report) {
  ImportResult result = scale == 0 ? ReadPictureGrid(image, options, picture.grid, report)
                                   : ReadMapGrid(image, options, scale, maxTiles, picture.grid, report);
  if (result == ImportResult::Imported) {
    if (options.autoPalette) {
      TakeByColour(picture.grid);
    }
    result = IndexPicture(image, options, picture, report);
  }
  return result;
}

} // namespace

ImportResult ImportPicture(const DecodedImage& image, const ImportOptions& given, TileSet& tiles,
                           ImportReport& report) {
  const ImportOptions options = OptionsOf(given);
  report = ImportReport{};
  IndexedPicture picture;
  const ImportResult indexed = ReadIndexed(image, options, 0, 0, picture, report);
  if (!RowsFollow(indexed)) {
    return indexed;
  }
  TileSet made{};
  if (options.base) {
    made = *options.base;
  }
  made.uPalette = picture.palette.uBytes;
  EncodeRows(picture.grid, picture.uIndices, options, picture.palette, made, report);
  const ImportResult result = RowsResult(picture, options, indexed, report);
  if (result == ImportResult::Imported) {
    tiles = made;
  }
  return result;
}

ImportResult ImportMapPicture(const DecodedImage& image, const ImportOptions& given, int scale, int maxTiles,
                              MapPicture& map, ImportReport& report, std::vector<std::uint8_t>* uMarkedRows) {
  const ImportOptions options = OptionsOf(given);
  report = ImportReport{};
  IndexedPicture picture;
  const ImportResult indexed = ReadIndexed(image, options, scale, maxTiles, picture, report);
  if (!RowsFollow(indexed)) {
    return indexed;
  }
  const PaletteLabs labs = options.fit ? LabsOf(picture.palette) : PaletteLabs{};
  const std::size_t tileCount = TileCount(picture.grid);
  std::vector<RowIndices> rows(tileCount * kSide);
  if (uMarkedRows != nullptr) {
    uMarkedRows->assign(rows.size(), 0);
  }
  for (std::size_t tile = 0; tile < tileCount; ++tile) {
    for (std::size_t line = 0; line < kSide; ++line) {
      const std::size_t row = tile * kSide + line;
      const RowOutcome outcome =
          IndicesOfRow(picture.grid, picture.uIndices, labs, options.fit, tile, line, rows[row], report);
      if (uMarkedRows != nullptr && outcome != RowOutcome::AsDrawn) {
        (*uMarkedRows)[row] = 1;
      }
    }
  }
  const ImportResult result = RowsResult(picture, options, indexed, report);
  if (result == ImportResult::Imported) {
    map.width = picture.grid.width / kTileSide;
    map.height = picture.grid.height / kTileSide;
    map.palette = picture.palette;
    map.rows = std::move(rows);
    map.drawn.reserve(map.rows.size() * kSide);
    for (std::size_t tile = 0; tile < tileCount; ++tile) {
      for (std::size_t line = 0; line < kSide; ++line) {
        const GridCell* cells = picture.grid.cells.data() + TileRowAt(picture.grid, tile, line).cell;
        for (std::size_t x = 0; x < kSide; ++x) {
          map.drawn.push_back(cells[x].colour);
        }
      }
    }
  }
  return result;
}
