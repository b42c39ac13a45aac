#include "picture/picture_import.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <vector>

#include "picture/import_palette.h"
#include "picture/picture_grid.h"
#include "picture/pixel_indices.h"
#include "picture/row_encoding.h"
#include "picture/row_fit.h"
#include "picture/tile_picture.h"

namespace {

constexpr std::size_t kSide = kTileSide;
constexpr std::size_t kAcross = kTilesAcross;

// Where a tile row lies in the grid.
struct TileRow {
  std::size_t row = 0;  // tile x 8 + line, its place in the pattern and colour blocks
  std::size_t cell = 0; // its leftmost cell
};

TileRow TileRowAt(std::size_t tile, std::size_t line) {
  return {tile * kSide + line, ((tile / kAcross) * kSide + line) * kGridWidth + (tile % kAcross) * kSide};
}

void NoteFirstOffPalette(const PictureGrid& grid, const std::vector<std::uint8_t>& uIndices,
                         ImportReport& report) {
  const auto first = std::find(uIndices.begin(), uIndices.end(), kOffPalette);
  const auto at = static_cast<std::size_t>(first - uIndices.begin());
  report.pixel = {static_cast<int>(at % kGridWidth) * grid.scale,
                  static_cast<int>(at / kGridWidth) * grid.scale};
  report.colour = grid.cells[at].colour;
}

void NoteClash(std::size_t tile, std::size_t line, unsigned mask, int scale, ImportReport& report) {
  if (report.clashCount < kListedClashes) {
    RowClash& clash = report.clashes[static_cast<std::size_t>(report.clashCount)];
    clash.tile = static_cast<int>(tile);
    clash.column = static_cast<int>(tile % kAcross);
    clash.row = static_cast<int>(tile / kAcross);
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

// Encodes every row of the picture into `tiles`, or fits it, or notes why it cannot be.
void EncodeRows(const PictureGrid& grid, const std::vector<std::uint8_t>& uIndices,
                const ImportOptions& options, const ImportPalette& palette, TileSet& tiles,
                ImportReport& report) {
  const PaletteLabs labs = options.fit ? LabsOf(palette) : PaletteLabs{};
  const std::size_t tileCount = static_cast<std::size_t>(grid.height) / kSide * kAcross;
  for (std::size_t tile = 0; tile < tileCount; ++tile) {
    bool tileChanged = false;
    for (std::size_t line = 0; line < kSide; ++line) {
      const TileRow at = TileRowAt(tile, line);
      const GridCell* cells = grid.cells.data() + at.cell;
      RowIndices indices{};
      std::copy_n(uIndices.begin() + static_cast<std::ptrdiff_t>(at.cell), kRowPixels, indices.begin());
      const bool offPalette = std::find(indices.begin(), indices.end(), kOffPalette) != indices.end();
      const unsigned mask = offPalette ? 0 : IndexMask(indices);
      const bool clash = std::bitset<kPaletteColours>(mask).count() > 2;
      const bool marked = offPalette || clash;
      if (marked) {
        report.uMarkedRows[at.row] = 1;
        if (!options.fit) {
          if (clash) {
            NoteClash(tile, line, mask, grid.scale, report);
          }
          continue;
        }
        indices = FitRow(cells, labs);
        ++report.rowsChanged;
      } else {
        report.opaqueZeroPixels += OpaqueZeroPixels(cells, indices, grid.scale);
      }
      const RowBytes bytes = Encode(indices, options, palette, at.row);
      tiles.uPatterns[at.row] = bytes.uPattern;
      tiles.uColours[at.row] = bytes.uColour;
      if (options.base && NoteBaseChange(cells, bytes, options, palette, at.row, report)) {
        tileChanged = true;
      }
    }
    if (tileChanged) {
      NoteChangedTile(tile, report);
    }
  }
}

} // namespace

ImportResult ImportPicture(const DecodedImage& image, const ImportOptions& options, TileSet& tiles,
                           ImportReport& report) {
  report = ImportReport{};
  PictureGrid grid;
  ImportResult result = ReadPictureGrid(image, options, grid, report);
  if (result != ImportResult::Imported) {
    return result;
  }
  ImportPalette palette;
  result = ChoosePalette(image, grid, options, palette, report);
  if (result != ImportResult::Imported) {
    return result;
  }
  const std::vector<std::uint8_t> uIndices = IndexCells(grid, palette);

  TileSet made{};
  if (options.base) {
    made = *options.base;
  }
  made.uPalette = palette.uBytes;
  EncodeRows(grid, uIndices, options, palette, made, report);
  report.rowsExamined = true;
  if (!options.fit && std::find(uIndices.begin(), uIndices.end(), kOffPalette) != uIndices.end()) {
    NoteFirstOffPalette(grid, uIndices, report);
    return ImportResult::OffPalette;
  }
  if (report.clashCount > 0) {
    return ImportResult::Clashes;
  }
  tiles = made;
  return ImportResult::Imported;
}
