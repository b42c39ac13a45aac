/*
 * Turns an import's result and report into sentences for the user, without printing or changing
 * anything. RefusalMessage picks its text by the result, and for clashes hands over to a helper
 * that writes several lines; NoteMessage and DistanceMessage speak of an import that went through.
 * Finished text passes through Line, so the prefix, the quoted path and the newline are put on in
 * one place. Which fields of the report are read depends on the result, so the import must have
 * filled those that belong to the result it gives.
 */
#include "programs/import/picture_messages.h"

#include <algorithm>
#include <cstdio>

#include "command_line/quoted.h"
#include "picture/tile_picture.h"

namespace {

// `what` comes without a newline of its own, since the one added here is what ends the line.
std::string Line(const char* path, const std::string& what) {
  return "zandrel-import: " + Quoted(path) + ": " + what + "\n";
}

std::string Number(int value) { return std::to_string(value); }

std::string Place(const PixelPlace& place) { return "(" + Number(place.x) + ", " + Number(place.y) + ")"; }

std::string Hex(const Rgba& colour) {
  // Exactly "#", six digits and the closing zero: 255, 128, 0 gives "#FF8000". Alpha is left out.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

// "pixel (12, 40) in tile 17 (column 1, row 1)", of a picture at the report's scale.
std::string PixelInTile(const ImportReport& r, const PixelPlace& pixel) {
  // A scale below 1 counts as 1, so the divisions below never divide by zero. At scale 2 a tile is
  // 16 pixels wide in the picture, so pixel (20, 40) is in column 1, row 2, which is tile 2 * 16 +
  // 1 = 33.
  const int side = kTileSide * (r.scale < 1 ? 1 : r.scale);
  const int column = pixel.x / side;
  const int row = pixel.y / side;
  return "pixel " + Place(pixel) + " in tile " + Number(row * kTilesAcross + column) + " (column " +
         Number(column) + ", row " + Number(row) + ")";
}

// Only 1 takes the singular; 0 reads "0 tile rows".
std::string TileRows(int count) { return Number(count) + (count == 1 ? " tile row" : " tile rows"); }

std::string Pixels(int count) { return Number(count) + (count == 1 ? " pixel" : " pixels"); }

// "tile 5", "tiles 5 and 9", "tiles 0, 1, ..., 9 and 4 more".
std::string ChangedTiles(const ImportReport& r) {
  // The count may exceed the tiles listed by number, so the loop is held to the smaller of the two
  // and never indexes past kListedTiles.
  const int listed = std::min(r.changedTileCount, kListedTiles);
  std::string text = r.changedTileCount == 1 ? "tile " : "tiles ";
  for (int i = 0; i < listed; ++i) {
    // "and" goes before the last number only when the list is complete. Otherwise a comma stands
    // there and the "and N more" below closes the list.
    const bool last = i + 1 == listed && r.changedTileCount == listed;
    text += i == 0 ? "" : (last ? " and " : ", ");
    text += Number(r.changedTiles[static_cast<std::size_t>(i)]);
  }
  if (r.changedTileCount > listed) {
    text += " and " + Number(r.changedTileCount - listed) + " more";
  }
  return text;
}

// What a picture that is no sheet of tiles is told: the preview draws 16 x 16 tiles, and the
// import reads only such a sheet or its top rows, where a screen or a map is zandrel-map's.
constexpr char kNoSheet[] = "; a screen or a map, which is no sheet of 16 x 16 tiles, goes to zandrel-map";

// Only a square picture counts as a full sheet. One holding just the top rows is not square, so it
// is given the kNoSheet hint as well.
bool IsSheet(const ImportReport& r) { return r.width == r.height; }

std::string SizeProblem(const ImportReport& r) {
  const std::string found = "the picture is " + Number(r.width) + " x " + Number(r.height) + " pixels; ";
  // The test for more than 0 is needed because 0 is a multiple of kPictureSide too.
  const bool widthFits = r.width > 0 && r.width % kPictureSide == 0 && r.width / kPictureSide <= kMaxScale;
  if (!widthFits) {
    return found + "a tile set's picture is 128 x s wide, s from 1 to 16" + kNoSheet;
  }
  // The height of one row of tiles at the scale the width implies: 256 wide is scale 2, so the
  // step is 16 and the heights run from 16 to 256.
  const int step = r.width / kPictureSide * kTileSide;
  return found + "at " + Number(r.width) + " wide it is " + Number(step) + " to " +
         Number(step * kTilesAcross) + " high, in steps of " + Number(step) + kNoSheet;
}

// The indices are joined as in "1, 4 and 7"; indexCount must not exceed the entries uIndices has
// room for.
std::string ClashLine(const char* path, const RowClash& clash) {
  std::string indices;
  for (int i = 0; i < clash.indexCount; ++i) {
    indices += i == 0 ? "" : (i + 1 == clash.indexCount ? " and " : ", ");
    indices += Number(clash.uIndices[static_cast<std::size_t>(i)]);
  }
  return Line(path, "tile " + Number(clash.tile) + " (column " + Number(clash.column) + ", row " +
                        Number(clash.row) + "), line " + Number(clash.line) + " from pixel " +
                        Place(clash.start) + " holds indices " + indices);
}

// At most kListedClashes lines come first, then the summary with the full count. The "(the first N
// above)" part appears only when some clashes were left out of the list.
std::string ClashesMessage(const char* path, const ImportReport& r) {
  std::string text;
  for (int i = 0; i < r.clashCount && i < kListedClashes; ++i) {
    text += ClashLine(path, r.clashes[static_cast<std::size_t>(i)]);
  }
  const std::string listed =
      r.clashCount > kListedClashes ? " (the first " + Number(kListedClashes) + " above)" : "";
  return text + Line(path, TileRows(r.clashCount) + (r.clashCount == 1 ? " holds" : " hold") +
                               " more than two indices" + listed +
                               "; --fit picks the closest two, --show-clashes PICTURE.png draws them");
}

} // namespace

// The switch has no default, so a compiler can warn when a new result lacks a case; the return
// after it serves values that no case names.
std::string RefusalMessage(const char* path, ImportResult result, const ImportReport& r) {
  switch (result) {
  case ImportResult::Imported:
    return "";
  case ImportResult::WrongSize:
    return Line(path, SizeProblem(r));
  case ImportResult::PixelsMissing:
    return Line(path, "the picture holds " + std::to_string(r.pixelBytes) + " bytes of pixels where " +
                          Number(r.width) + " x " + Number(r.height) + " needs " +
                          std::to_string(r.expectedBytes));
  case ImportResult::IndexNotInPalette:
    return Line(path, "pixel " + Place(r.pixel) + " has index " + Number(r.index) +
                          ", but the picture's palette has " + Number(r.paletteEntries) +
                          (r.paletteEntries == 1 ? " entry" : " entries"));
  case ImportResult::PartialAlpha:
    return Line(path, "pixel " + Place(r.pixel) + " has alpha " + Number(r.colour.alpha) +
                          "; only 0 (transparent) and 255 (opaque) are taken, or with --fit below 128 "
                          "as transparent and the rest as opaque");
  // A 256 x 192 screen meets the size rules SizeProblem states, as a sheet at scale 2 with 12 rows
  // of 16 pixels, so it can get as far as this refusal. That is why the hint about zandrel-map is
  // given here too when the picture is not square.
  case ImportResult::NotUniform:
    return Line(path, "pixel " + Place(r.pixel) + " differs from pixel " + Place(r.square) + ", but at " +
                          Number(r.width) + " wide the picture is at scale " + Number(r.scale) + ", each " +
                          Number(r.scale) + " x " + Number(r.scale) +
                          " square one pixel of a tile; edit whole squares" + (IsSheet(r) ? "" : kNoSheet));
  // Colours are counted after rounding to the MSX2's levels, so two that fall on the same levels
  // count once. The pixel and the hex value both describe the first colour outside the default
  // palette.
  case ImportResult::TooManyColours:
    return Line(path,
                "the picture has " + Number(r.colourCount) +
                    " colours at the MSX2's levels (each channel taken as one of 8), and " +
                    PixelInTile(r, r.firstOffMsx2) + " is the first of one the MSX2 default palette lacks, " +
                    Hex(r.offMsx2Colour) +
                    "; without --base or --palette it may have at most 15, or only those of "
                    "the MSX2 default palette (--fit takes the closest of these, --palette auto chooses "
                    "15, --show-clashes PICTURE.png draws the rows of the others)");
  case ImportResult::OffPalette:
    return Line(path, PixelInTile(r, r.pixel) + " has the colour " + Hex(r.colour) +
                          ", which is not in the palette; "
                          "--fit takes the closest, --show-clashes PICTURE.png draws the rows that hold it");
  case ImportResult::Clashes:
    return ClashesMessage(path, r);
  }
  return "";
}

std::string DistanceMessage(const char* path, const ImportReport& report) {
  char mean[32];
  std::snprintf(mean, sizeof mean, "%.2f", MeanDistance(report));
  return Line(path, std::string("--palette auto: the opaque pixels lie a mean CIEDE2000 distance of ") +
                        mean + " from the colours they are shown in");
}

// The four blocks are independent, so the text has from none to four lines, in this order.
// `fitter` is read only when rows were changed, and must not be null then.
std::string NoteMessage(const char* path, const ImportReport& report, const char* fitter) {
  std::string text;
  if (report.opaqueZeroPixels > 0) {
    text += Line(path, Pixels(report.opaqueZeroPixels) + " of index 0 " +
                           (report.opaqueZeroPixels == 1 ? "is" : "are") +
                           " opaque but no index from 1 to 15 has that colour, so " +
                           (report.opaqueZeroPixels == 1 ? "it is" : "they are") +
                           " taken as transparent, as index 0 always is");
  }
  // Reads firstOffMsx2 and offMsx2Colour, as the TooManyColours refusal does, so the import has to
  // fill both for an accepted picture with entries of its own.
  if (report.ownEntryCount > 0) {
    std::string entries;
    for (int i = 0; i < report.ownEntryCount; ++i) {
      entries += i == 0 ? "" : (i + 1 == report.ownEntryCount ? " and " : ", ");
      entries += Number(report.ownEntries[static_cast<std::size_t>(i)]);
    }
    const bool one = report.ownEntryCount == 1;
    text +=
        Line(path, std::string("the picture's colours are not all the MSX2's, so the palette is its own: ") +
                       "the MSX2 default palette but " + (one ? "entry " : "entries ") + entries +
                       (one ? ", which holds" : ", which hold") + " the colours it lacks (the first, " +
                       Hex(report.offMsx2Colour) + ", at " + PixelInTile(report, report.firstOffMsx2) + ")");
  }
  if (report.rowsChanged > 0) {
    text += Line(path, std::string(fitter) + " changed " + TileRows(report.rowsChanged));
  }
  // The rows changed only in transparency are named as a part of the base rows changed, not added
  // to them: "changed 3 tile rows of the base (in tiles 5 and 9), 1 only in transparency".
  if (report.baseRowsChanged > 0) {
    const std::string transparency =
        report.transparencyRowsChanged > 0
            ? ", " + Number(report.transparencyRowsChanged) + " only in transparency"
            : "";
    text += Line(path, "changed " + TileRows(report.baseRowsChanged) + " of the base (in " +
                           ChangedTiles(report) + ")" + transparency);
  }
  return text;
}
