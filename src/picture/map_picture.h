#pragma once

#include <vector>

#include "picture/import_palette.h"
#include "picture/picture_import.h"
#include "picture/row_encoding.h"

// A map picture read by the import's rules: a screen or a level drawn as it shows, each tile
// of 8 x 8 pixels (at a scale) a cell of the map. The palette, pixel indices, rows of two
// colours, clashes and `fit` are those of picture_import.h; a clash names its cell as `column`
// and `row`, and its cell's number reading row by row as `tile`.
struct MapPicture {
  int width = 0;  // in cells
  int height = 0; // in cells
  ImportPalette palette;
  // 8 rows a cell, cell by cell reading row by row: the indices each row is encoded from.
  std::vector<RowIndices> rows;
  // The colour each of those pixels is drawn in (alpha 0 or 255), in the same order, 8 a row,
  // so that what is made of the rows can be measured against the drawing; empty where the
  // rows as they stand are the drawing.
  std::vector<Rgba> drawn;
};

// `map` is written only where the result is Imported. WrongSize where the picture is not a
// grid of cells of 8 x `scale` pixels, at most `maxTiles` each way. Where `uMarkedRows` is
// given and the rows are examined (`report.rowsExamined`), it holds one byte a tile row of the
// map, 8 a cell, cell by cell reading row by row: 1 where the row clashes or holds an
// off-palette colour, which with `fit` are the rows changed; the report's own marks are a tile
// set's, and a map has more rows.
ImportResult ImportMapPicture(const DecodedImage& image, const ImportOptions& given, int scale, int maxTiles,
                              MapPicture& map, ImportReport& report,
                              std::vector<std::uint8_t>* uMarkedRows = nullptr);
