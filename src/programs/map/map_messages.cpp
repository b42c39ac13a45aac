/*
 * Builds the text that tells of a map picture: why it is refused, what was done to it, and where
 * in it a pixel lies. Nothing is printed here. The functions that take a path return finished
 * lines made by Line, and the others return a phrase without path or newline for the caller to
 * place. Whether `source.scene` is null decides the wording throughout: a picture is spoken of in
 * the cells it is cut into, a drawn map in its own cells, layers and tiles, which PixelIn works
 * out through CornerOf and TileAt. The counts and places come ready in the reports and faults
 * passed in.
 */
#include "programs/map/map_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "command_line/quoted.h"
#include "picture/tile_picture.h"

namespace {

constexpr char kPrefix[] = "zandrel-map: ";

// Ends the line itself, so results can be joined one after another and `what` must come without a
// newline.
std::string Line(const char* path, const std::string& what) {
  return kPrefix + Quoted(path) + ": " + what + "\n";
}

std::string Number(int value) { return std::to_string(value); }

std::string Cell(int column, int row) { return "cell (" + Number(column) + ", " + Number(row) + ")"; }

std::string Place(const PixelPlace& place) { return "(" + Number(place.x) + ", " + Number(place.y) + ")"; }

// Gid bits that flip or turn a tile, not part of its number.
constexpr std::uint32_t kGidFlags = 0xF0000000u;

// Without a list, or with an empty one, the layer's own visible flag decides. With a list only the
// names count: a hidden layer that is named is drawn, and a visible one that is not named is left
// out.
bool Drawn(const MapSource& source, const TiledLayer& layer) {
  if (source.layers == nullptr || source.layers->empty()) {
    return layer.visible;
  }
  return std::find(source.layers->begin(), source.layers->end(), layer.name) != source.layers->end();
}

// A layer's offset in whole cells, as the drawing moves it.
int Moved(double offset, int side) { return side > 0 ? static_cast<int>(offset) / side : 0; }

// The drawing's top left cell in the map's own cells: the map's, or further up and left where a
// drawn layer's offset moves it past them.
struct Corner {
  // Both are zero or negative, counted in the map's cells.
  int left = 0;
  int top = 0;
};

// Both sides start at 0 and only a smaller value replaces them, so a layer moved right or down
// leaves the corner alone. Moved cuts towards zero: an offset of -20 with tiles 16 wide is -20 /
// 16 = -1 cell, while -8 is still 0. Layers that are not drawn must not count, or the corner would
// differ from the drawing's.
Corner CornerOf(const MapSource& source) {
  const TiledScene& scene = *source.scene;
  Corner corner;
  for (const TiledLayer& layer : scene.layers) {
    if (Drawn(source, layer)) {
      corner.left = std::min(corner.left, Moved(layer.offsetX, scene.tileWidth));
      corner.top = std::min(corner.top, Moved(layer.offsetY, scene.tileHeight));
    }
  }
  return corner;
}

// The top layer drawn with a tile in the map's cell (column, row), and that tile, in the words
// of the map's reader: "layer "Ground" at line 9 shows tile 4 of the tileset at line 3", with
// the layer's own cell where its offset moves it.
std::string TileAt(const MapSource& source, int column, int row) {
  const TiledScene& scene = *source.scene;
  // Runs from the last layer back, as later layers lie on top, so the first tile found is the one
  // seen.
  for (auto layer = scene.layers.rbegin(); layer != scene.layers.rend(); ++layer) {
    // Takes the layer's move back: where a layer is moved 2 cells right, the map's column 5 shows
    // the layer's own column 3.
    const int x = column - Moved(layer->offsetX, scene.tileWidth);
    const int y = row - Moved(layer->offsetY, scene.tileHeight);
    // Each layer is taken to be as large as the map. Negative cells have to go before the index is
    // computed, as the cast to an unsigned size would turn them into huge numbers.
    if (!Drawn(source, *layer) || x < 0 || y < 0 || x >= scene.width || y >= scene.height) {
      continue;
    }
    const auto at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(scene.width) + static_cast<std::size_t>(x);
    // A cell past the end of the gids counts as empty, like a gid of 0. The flags come off first,
    // so 0x80000005 is looked up as 5.
    const std::uint32_t gid = at < layer->gids.size() ? layer->gids[at] & ~kGidFlags : 0;
    if (gid == 0) {
      continue;
    }
    // A gid belongs to the tileset with the greatest firstGid that is not above it, whatever order
    // the tilesets stand in. With firstGids 1 and 65, gid 70 is tile 70 - 65 = 5 of the second.
    const TiledTilesetInfo* tileset = nullptr;
    for (const TiledTilesetInfo& each : scene.tilesets) {
      if (each.firstGid <= gid && (tileset == nullptr || each.firstGid > tileset->firstGid)) {
        tileset = &each;
      }
    }
    if (tileset == nullptr) {
      break;
    }
    const std::string moved = x == column && y == row ? "" : " in its " + Cell(x, y);
    return ", where " + layer->place + moved + " shows tile " + std::to_string(gid - tileset->firstGid) +
           " of " + tileset->place;
  }
  return ", where no layer has a tile";
}

} // namespace

std::string PixelIn(const MapSource& source, int scale, const PixelPlace& pixel) {
  // Only a picture needs `scale`, which must not be 0 here. At scale 2 a cell is 16 pixels wide,
  // so pixel (35, 10) lies in cell (2, 0).
  if (source.scene == nullptr) {
    const int side = kTileSide * scale;
    return "pixel " + Place(pixel) + " in " + Cell(pixel.x / side, pixel.y / side);
  }
  // The drawing's pixel in the map's own pixels, which a layer's offset may move to below 0.
  const TiledScene& scene = *source.scene;
  const Corner corner = CornerOf(source);
  // The corner is in cells, so it is turned into pixels before it is added. With left at -1 and
  // tiles 16 wide, the drawing's pixel 5 is the map's pixel 5 - 16 = -11.
  const PixelPlace own = {pixel.x + corner.left * scene.tileWidth, pixel.y + corner.top * scene.tileHeight};
  // Divides the drawing's own pixel and adds the corner afterwards, since division cuts towards
  // zero: 5 / 16 - 1 gives column -1, where -11 / 16 would give 0. A tile size of 0 gives cell 0
  // instead of a division by zero.
  const int column = scene.tileWidth > 0 ? pixel.x / scene.tileWidth + corner.left : 0;
  const int row = scene.tileHeight > 0 ? pixel.y / scene.tileHeight + corner.top : 0;
  return "the map's pixel " + Place(own) + " in its " + Cell(column, row) + TileAt(source, column, row);
}

namespace {

// The rows of a third of the screen: of cells of a picture, of pixels of a drawn map, whose
// own cells may be larger.
std::string ThirdRows(const MapSource& source, int bank) {
  // A row is a cell row for a picture and a pixel row for a map. The last row named is included,
  // hence the - 1 below: with 8 cell rows to a third, bank 1 is rows 8 to 15, or pixel rows 64 to
  // 127.
  const int side = source.scene == nullptr ? 1 : kTileSide;
  const int first = bank * kBankHeight * side;
  return std::string(source.scene == nullptr ? "(rows " : "(pixel rows ") + Number(first) + " to " +
         Number(first + kBankHeight * side - 1) + ")";
}

std::string ClashesMessage(const char* path, const MapSource& source, int scale, const ImportReport& r) {
  std::string text;
  // `clashCount` is the full number of clashes, but only the first kListedClashes get a line each.
  // The closing line gives the full number and says so when the list was cut short.
  for (int i = 0; i < r.clashCount && i < kListedClashes; ++i) {
    const RowClash& clash = r.clashes[static_cast<std::size_t>(i)];
    std::string indices;
    for (int j = 0; j < clash.indexCount; ++j) {
      // The last index is joined with "and" and those before it with commas, so 1, 4 and 9 read
      // "1, 4 and 9".
      indices += j == 0 ? "" : (j + 1 == clash.indexCount ? " and " : ", ");
      indices += Number(clash.uIndices[static_cast<std::size_t>(j)]);
    }
    // A clash's column and row are cells of the picture as cut, which mean little to a reader of
    // the map, so a map is told the start pixel through PixelIn instead. The comma at the end
    // closes the clause ", where ..." that PixelIn adds for a map.
    const std::string where = source.scene == nullptr
                                  ? Cell(clash.column, clash.row) + ", line " + Number(clash.line) +
                                        " from pixel " + Place(clash.start)
                                  : "the row of 8 pixels from " + PixelIn(source, scale, clash.start) + ",";
    text += Line(path, where + " holds indices " + indices);
  }
  const std::string listed =
      r.clashCount > kListedClashes ? " (the first " + Number(kListedClashes) + " above)" : "";
  return text +
         Line(path, Number(r.clashCount) + (r.clashCount == 1 ? " tile row holds" : " tile rows hold") +
                        " more than two indices" + listed +
                        "; --fit picks the closest two, --show-clashes PICTURE.png draws them");
}

std::string Hex(const Rgba& colour) {
  // Holds the hash sign, six digits and the closing null, exactly 8 characters.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

// Why the import's rules refuse the picture, where the refusal is of one pixel or the palette.
std::string PixelProblem(const MapSource& source, ImportResult result, const ImportReport& r) {
  const std::string whole = Whole(source);
  // For a map PixelIn ends in a clause opened by a comma, so one more is needed before the
  // sentence goes on; for a picture it would be out of place.
  const auto pixel = [&](const PixelPlace& place) {
    return PixelIn(source, r.scale, place) + (source.scene == nullptr ? "" : ",");
  };
  switch (result) {
  case ImportResult::PixelsMissing:
    return whole + " holds " + std::to_string(r.pixelBytes) + " bytes of pixels where " + Number(r.width) +
           " x " + Number(r.height) + " needs " + std::to_string(r.expectedBytes);
  case ImportResult::IndexNotInPalette:
    return "pixel " + Place(r.pixel) + " has index " + Number(r.index) + ", but the picture's palette has " +
           Number(r.paletteEntries) + (r.paletteEntries == 1 ? " entry" : " entries");
  case ImportResult::PartialAlpha:
    return pixel(r.pixel) + " has alpha " + Number(r.colour.alpha) +
           "; only 0 (transparent) and 255 (opaque) are taken, or with --fit below 128 as transparent";
  case ImportResult::NotUniform:
    return "pixel " + Place(r.pixel) + " differs from pixel " + Place(r.square) + ", but at --scale " +
           Number(r.scale) + " each " + Number(r.scale) + " x " + Number(r.scale) + " square is one pixel";
  case ImportResult::TooManyColours:
    return whole + " has " + Number(r.colourCount) +
           " colours at the MSX2's levels (each channel taken as one of 8), and " +
           PixelIn(source, r.scale, r.firstOffMsx2) +
           " is the first of one the MSX2 default palette lacks, " + Hex(r.offMsx2Colour) +
           "; without --base or --palette it may have at most 15, or only those of the MSX2 default palette "
           "(--fit takes the closest of these, --palette auto chooses 15)";
  case ImportResult::OffPalette:
    return pixel(r.pixel) + " has the colour " + Hex(r.colour) +
           ", which is not in the palette; --fit takes the closest";
  // Results without words of their own give an empty reason, which MapPictureRefusal would still
  // put after the path. A new ImportResult therefore needs a case in one of these two functions.
  default:
    return "";
  }
}

} // namespace

std::string MapPictureRefusal(const char* path, const MapSource& source, int scale, ImportResult result,
                              const ImportReport& r) {
  // The size and the clashes are worded with the caller's `scale`; the other refusals go to
  // PixelProblem, which takes the scale from the report.
  switch (result) {
  case ImportResult::WrongSize: {
    const int side = kTileSide * scale;
    return Line(path, std::string(Whole(source)) + " is " + Number(r.width) + " x " + Number(r.height) +
                          " pixels, no grid of cells of " + Number(side) + " x " + Number(side) +
                          " (at --scale " + Number(scale) + ") of at most 256 x 256 cells");
  }
  // These are finished lines already, so they do not go through Line again.
  case ImportResult::Clashes:
    return ClashesMessage(path, source, scale, r);
  case ImportResult::Imported:
    return "";
  default:
    return Line(path, PixelProblem(source, result, r));
  }
}

std::string MapPictureNote(const char* path, const MapSource& source, int scale, const ImportReport& report,
                           const char* fitter) {
  // Stays empty where the palette is not the picture's own and no row was changed, so a caller
  // gets nothing to print.
  std::string text;
  if (report.ownEntryCount > 0) {
    std::string entries;
    for (int i = 0; i < report.ownEntryCount; ++i) {
      entries += i == 0 ? "" : (i + 1 == report.ownEntryCount ? " and " : ", ");
      entries += Number(report.ownEntries[static_cast<std::size_t>(i)]);
    }
    text += Line(
        path, std::string(Whole(source)) + "'s colours are not all the MSX2's, so the palette is its own: " +
                  "the MSX2 default palette but " + (report.ownEntryCount == 1 ? "entry " : "entries ") +
                  entries + ", which hold" + (report.ownEntryCount == 1 ? "s" : "") +
                  " the colours it lacks (the first, " + Hex(report.offMsx2Colour) + ", at " +
                  PixelIn(source, scale, report.firstOffMsx2) + ")");
  }
  // `fitter` is read only here, so it must point to a text whenever rows were changed.
  if (report.rowsChanged > 0) {
    text += Line(path, std::string(fitter) + " changed " + Number(report.rowsChanged) +
                           (report.rowsChanged == 1 ? " tile row" : " tile rows"));
  }
  return text;
}

// Returns a literal, which is never freed. Callers make it a std::string before adding a literal
// to it, as two bare pointers cannot be added.
const char* Whole(const MapSource& source) { return source.scene != nullptr ? "the map" : "the picture"; }

std::string NamesRefusal(const MapSource& source, NamesResult result, const NamesFault& fault, int width,
                         int height) {
  switch (result) {
  case NamesResult::Made:
    return "";
  case NamesResult::NotAScreen:
    // A map's own cells may be of another size than the name table's, so its size is given in
    // pixels: 40 cells of 8 pixels are told as 320.
    if (source.scene != nullptr) {
      return "the map is " + Number(width * kTileSide) + " x " + Number(height * kTileSide) +
             " pixels; --banks 3 is for a whole screen of 256 x 192";
    }
    return std::string(Whole(source)) + " is " + Number(width) + " x " + Number(height) +
           " cells; --banks 3 is for a whole screen of 32 x 24 cells";
  case NamesResult::TooManyTiles:
    break;
  }
  // Banks count from 0 in the fault and from 1 in the message. With one bank there is no third to
  // name, so the whole is spoken of.
  const std::string who = fault.bankCount == 1 ? std::string(Whole(source))
                                               : "third " + Number(fault.bank + 1) + " of the screen " +
                                                     ThirdRows(source, fault.bank);
  // One bank may be too few: a screen can have three, and any map fewer tiles.
  const std::string otherwise =
      fault.bankCount != 1 ? ""
                           : std::string(width == kScreenWidth && height == kScreenHeight
                                             ? "; --banks 3 gives each third of the screen 256 tiles, or"
                                             : ";") +
                                 " --max-tiles N merges the closest tiles until N are left";
  // On a base, `needed` counts just the tiles to be added and `room` the free places among the
  // base's tiles. With several banks `otherwise` is empty and the sentence ends after the room.
  if (fault.onBase) {
    return who + " needs " + Number(fault.needed) + " new tiles; the base has room for " +
           Number(fault.room) + " (its free tiles: used by no cell, all 16 bytes 0)" + otherwise;
  }
  return who + " needs " + Number(fault.needed) + " tiles; there is room for " + Number(fault.room) +
         otherwise;
}

namespace {

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// `bank` counts from 0 and is ignored where there is one bank, as that one serves the whole
// picture.
std::string Who(const MapSource& source, int bankCount, int bank) {
  return bankCount == 1 ? std::string(Whole(source))
                        : "third " + Number(bank + 1) + " " + ThirdRows(source, bank);
}

} // namespace

std::string PaletteNote(const char* path, const ImportReport& report) {
  return Line(path, "--palette auto: the opaque pixels lie a mean CIEDE2000 distance of " +
                        Fixed(MeanDistance(report)) + " from the colours they are shown in");
}

std::string MergeNote(const char* path, const MapSource& source, int maxTiles, const MergeReport& report) {
  std::string text;
  for (int bank = 0; bank < report.bankCount; ++bank) {
    const auto at = static_cast<std::size_t>(bank);
    const std::string used = "--max-tiles " + Number(maxTiles) + ": " + Who(source, report.bankCount, bank) +
                             " used " + Number(report.before[at]) + " tiles";
    // An equal count is taken to mean that nothing was merged, so no distance is told.
    if (report.after[at] == report.before[at]) {
      text += Line(path, used + ", left as they are");
      continue;
    }
    // A merge may bring a row fitted to its colours back nearer its drawing.
    const double change = report.meanAfter[at] - report.meanBefore[at];
    // The words carry the sign, so the change is printed without it: from 2.50 to 2.10 reads "fell
    // by 0.40".
    text += Line(path, used + ", now " + Number(report.after[at]) +
                           "; the mean CIEDE2000 distance of its opaque pixels to the drawing " +
                           (change < 0 ? "fell by " : "rose by ") + Fixed(std::fabs(change)) + ", from " +
                           Fixed(report.meanBefore[at]) + " to " + Fixed(report.meanAfter[at]));
  }
  return text;
}

std::string MergeRefusal(const MapSource& source, MergeResult result, const MergeReport& report, int width,
                         int height) {
  // Shares the words for a wrong size. The fault can be left blank, as NamesRefusal does not read
  // it for this result.
  if (result == MergeResult::NotAScreen) {
    return NamesRefusal(source, NamesResult::NotAScreen, NamesFault{}, width, height);
  }
  // Finds the first bank over the limit, and only that one is named. Some bank must be over it, or
  // the index would be one past the last entry.
  const int bank = static_cast<int>(std::find_if(report.before.begin(), report.before.end(),
                                                 [](int tiles) { return tiles > kMaxMergedTiles; }) -
                                    report.before.begin());
  return Who(source, report.bankCount, bank) + " uses more than " + Number(kMaxMergedTiles) +
         " tiles, more than --max-tiles merges from";
}
