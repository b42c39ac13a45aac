#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "png/image.h"
#include "tileset/tile_set.h"

// A picture of tiles made back into a tile set, the way zandrel-import reads one:
//
// - Its width is 128 x s, s from 1 to 16, and its height 8 x s x k, k from 1 to 16: 16 tiles
//   across, k rows of tiles, each pixel an s x s square of one colour. Tiles below the
//   picture keep the base's bytes, or have pattern 0x00 and colour 0x00 where there is none.
// - A channel v counts as the level round(v x 7 / 255); two colours are the same where their
//   three levels are, and so are two pixels of a square (where the indices count, two pixels
//   of a square must have the same index). Alpha 0 is transparent, 255 opaque; any other alpha
//   is refused, or with `fit` counts as transparent below 128 and opaque from 128 up.
// - An indexed picture's indices count where every one is below 16 and neither `palette` nor
//   a base is given; otherwise each pixel is taken by its colour, as in an RGBA picture. An
//   index past the end of the picture's palette is refused.
// - The palette P is `palette` where given, else the base's; else, where the indices count,
//   the first 16 entries of the picture's own palette (missing ones black), entry 0 too; else
//   the MSX2 default palette where every opaque colour is one of its colours 1 to 15; else,
//   where the picture has at most 15 opaque colours, its own: the MSX2 default palette, each of
//   its colours the picture has kept in its entry, and the picture's others in the lowest
//   entries from 1 that none of its colours holds, in the order they first appear reading row
//   by row; else with `fit` the MSX2 default palette, and without it the picture is refused.
//   The palette bytes are the given 32 as they stand, else (R << 4) | B and G.
// - A transparent pixel is index 0. An opaque one keeps its own index where the indices count
//   and it is not 0; else it takes the lowest index from 1 to 15 whose colour is its own; else
//   one of index 0 of an indexed picture (as in one saved without tRNS) keeps it, and is
//   transparent as index 0 always is, and any other is off the palette.
// - Each 8-pixel row of a tile holds at most two indices, a < b: b is set, a clear; one index
//   c is pattern 0x00 and colour c x 0x11. With a base, a row that shows what the base row
//   shows (indices of one colour in P counting as the same) keeps the base's two bytes, and a
//   changed row of the base row's two colours keeps the base's choice of which is set. A row
//   of three or more indices clashes, which refuses the picture. A tile row whose bytes differ
//   from the base's is changed; it is changed only in transparency where each of its pixels
//   has the colour (levels) the base row shows there, colour 0 for index 0, in either alpha.
// - With `fit`, a row that clashes or holds an off-palette colour takes the pair of indices
//   (a single one counting as a pair of it twice) with the least sum over its pixels of each
//   one's CIEDE2000 distance to the nearer of the two, and each pixel takes the nearer;
//   transparent to index 0 is 0, transparent to any other or opaque to 0 is 1000. Ties go to
//   the lower first index, then the lower second, and a pixel as near to both takes the lower.
// - With `autoPalette`, P is the palette that palette_search.h chooses for the picture's
//   colours, and every pixel is taken by its colour, as with `fit`, which it implies; the
//   mean distance of the opaque pixels to the colours they are shown in is reported.

constexpr int kListedClashes = 10;
constexpr int kListedTiles = 10;
constexpr int kRowPixels = 8;

struct ImportOptions {
  bool fit = false;
  std::optional<TileSet> base;
  // Replaces the base's palette where both are given.
  std::optional<std::array<std::uint8_t, kPaletteSize>> palette;
  bool autoPalette = false; // without a base or a palette given
};

// clang-format off
enum class [[nodiscard]] ImportResult {
  Imported,
  WrongSize,         // width and height
  PixelsMissing,     // pixelBytes and expectedBytes: the pixels do not fill the size
  IndexNotInPalette, // pixel, index and paletteEntries
  PartialAlpha,      // pixel and colour
  NotUniform,        // pixel and square
  TooManyColours,    // colourCount, and firstOffMsx2 with its colour
  OffPalette,        // pixel and colour: the first one reading row by row
  Clashes            // clashCount and the first clashes
};
// clang-format on

// A pixel of the picture as given, counted from its top left.
struct PixelPlace {
  int x = 0;
  int y = 0;
};

// A tile row of three or more indices.
struct RowClash {
  int tile = 0;
  int column = 0; // of the tile, in the grid of 16 across
  int row = 0;
  int line = 0;     // within the tile, 0 at the top
  PixelPlace start; // the row's leftmost pixel
  int indexCount = 0;
  std::array<std::uint8_t, kRowPixels> uIndices{}; // the first indexCount, rising
};

struct ImportReport {
  int width = 0;
  int height = 0;
  int scale = 0; // from the width, once the size is right
  std::size_t pixelBytes = 0;
  std::size_t expectedBytes = 0;
  PixelPlace pixel;
  PixelPlace square; // the top left pixel of the square `pixel` differs from
  Rgba colour;
  int index = 0;
  int paletteEntries = 0;
  int colourCount = 0; // the picture's opaque colours at the MSX2's levels, once counted
  // Once the colours are counted: the first pixel, reading row by row, of a colour that the
  // MSX2 default palette lacks (the one that makes TooManyColours of a picture that would
  // otherwise be read against that palette), and its colour.
  bool offMsx2 = false;
  PixelPlace firstOffMsx2;
  Rgba offMsx2Colour;
  // Where the palette is the picture's own: its entries that hold colours the MSX2 default
  // palette lacks, rising; every other entry is the MSX2's.
  int ownEntryCount = 0;
  std::array<std::uint8_t, kPaletteSize / 2> ownEntries{};
  // Whether the tile rows were looked at, so that uMarkedRows means something: for Imported,
  // OffPalette, Clashes and TooManyColours (read against the MSX2 default palette, so that a
  // clash picture shows the rows of its other colours).
  bool rowsExamined = false;
  // One byte a tile row (tile x 8 + line): 1 where it clashes or holds an off-palette colour,
  // which with `fit` are the rows changed.
  std::array<std::uint8_t, kColoursSize> uMarkedRows{};
  int clashCount = 0;
  std::array<RowClash, kListedClashes> clashes{}; // the first min(clashCount, 10), tile by tile
  int rowsChanged = 0;                            // by `fit`
  // With `fit`: the summed CIEDE2000 distance of the opaque cells to the colours they are
  // shown in, and those cells.
  double fittedDistance = 0;
  int opaqueCells = 0;
  // Once imported: the pixels of index 0 that are opaque in the picture, and so made
  // transparent.
  int opaqueZeroPixels = 0;
  // Once imported with a base: the tile rows changed, those only in transparency, and the
  // tiles that hold them, the first min(changedTileCount, 10) rising.
  int baseRowsChanged = 0;
  int transparencyRowsChanged = 0;
  int changedTileCount = 0;
  std::array<int, kListedTiles> changedTiles{};
};

// The mean of fittedDistance over the opaque cells, each cell a square of the same pixels; 0
// where there are none.
inline double MeanDistance(const ImportReport& report) {
  return report.opaqueCells == 0 ? 0 : report.fittedDistance / report.opaqueCells;
}

// `tiles` is written only where the result is Imported. Any picture is safe to give: every
// size, palette and index is checked before it is used.
ImportResult ImportPicture(const DecodedImage& image, const ImportOptions& given, TileSet& tiles,
                           ImportReport& report);
