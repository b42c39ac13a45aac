/*
 * Turns the results of importing a picture and of making a name table into text for the user.
 * MapPictureRefusal and MapPictureNote build whole lines through Line, while NamesRefusal returns
 * a bare reason for its caller to place. A result with nothing to tell gives an empty string.
 * Nothing is printed or kept here: each text depends only on the arguments and on constants.
 */
#include "map/map_messages.h"

#include <cstdio>

#include "command_line/quoted.h"
#include "picture/tile_picture.h"

namespace {

constexpr char kPrefix[] = "zandrel-map: ";

// Adds the newline itself, so `what` comes without one and lines can simply be appended to each
// other.
std::string Line(const char* path, const std::string& what) {
  return kPrefix + Quoted(path) + ": " + what + "\n";
}

std::string Number(int value) { return std::to_string(value); }

std::string Cell(int column, int row) { return "cell (" + Number(column) + ", " + Number(row) + ")"; }

std::string ClashesMessage(const char* path, const ImportReport& r) {
  std::string text;
  // Both bounds matter: clashCount is the full total and may be larger than the number of clashes
  // listed.
  for (int i = 0; i < r.clashCount && i < kListedClashes; ++i) {
    const RowClash& clash = r.clashes[static_cast<std::size_t>(i)];
    std::string indices;
    for (int j = 0; j < clash.indexCount; ++j) {
      // Three indices 1, 4 and 7 become "1, 4 and 7": nothing before the first, " and " before the
      // last, a comma otherwise. Testing j == 0 first keeps a lone index free of " and ".
      indices += j == 0 ? "" : (j + 1 == clash.indexCount ? " and " : ", ");
      indices += Number(clash.uIndices[static_cast<std::size_t>(j)]);
    }
    text +=
        Line(path, Cell(clash.column, clash.row) + ", line " + Number(clash.line) + " from pixel (" +
                       Number(clash.start.x) + ", " + Number(clash.start.y) + ") holds indices " + indices);
  }
  // Stays empty when the count equals the limit, since every clash then has its own line above.
  const std::string listed =
      r.clashCount > kListedClashes ? " (the first " + Number(kListedClashes) + " above)" : "";
  return text +
         Line(path, Number(r.clashCount) + (r.clashCount == 1 ? " tile row holds" : " tile rows hold") +
                        " more than two indices" + listed +
                        "; --fit picks the closest two, --show-clashes PICTURE.png draws them");
}

std::string Place(const PixelPlace& place) { return "(" + Number(place.x) + ", " + Number(place.y) + ")"; }

std::string Hex(const Rgba& colour) {
  // Exactly room for '#', six hex digits and the terminating zero. Red 255, green 128, blue 0
  // gives "#FF8000"; alpha is left out.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

// Why the import's rules refuse the picture, where the refusal is of one pixel or the palette.
std::string PixelProblem(ImportResult result, const ImportReport& r) {
  switch (result) {
  case ImportResult::PixelsMissing:
    // Number takes an int, so the byte counts go straight to std::to_string, which also has
    // overloads for wider types.
    return "the picture holds " + std::to_string(r.pixelBytes) + " bytes of pixels where " + Number(r.width) +
           " x " + Number(r.height) + " needs " + std::to_string(r.expectedBytes);
  case ImportResult::IndexNotInPalette:
    return "pixel " + Place(r.pixel) + " has index " + Number(r.index) + ", but the picture's palette has " +
           Number(r.paletteEntries) + (r.paletteEntries == 1 ? " entry" : " entries");
  case ImportResult::PartialAlpha:
    return "pixel " + Place(r.pixel) + " has alpha " + Number(r.colour.alpha) +
           "; only 0 (transparent) and 255 (opaque) are taken, or with --fit below 128 as transparent";
  case ImportResult::NotUniform:
    return "pixel " + Place(r.pixel) + " differs from pixel " + Place(r.square) + ", but at --scale " +
           Number(r.scale) + " each " + Number(r.scale) + " x " + Number(r.scale) + " square is one pixel";
  case ImportResult::TooManyColours:
    return "the picture has " + Number(r.colourCount) +
           " colours; without --base it may have at most 15, or only those of the MSX2 default palette "
           "(--fit takes the closest of these)";
  case ImportResult::OffPalette:
    return "pixel " + Place(r.pixel) + " has the colour " + Hex(r.colour) +
           ", which is not in the palette; --fit takes the closest";
  // A result that reaches this gets a line with nothing after the path, so a new ImportResult
  // needs a case here or in MapPictureRefusal.
  default:
    return "";
  }
}

} // namespace

std::string MapPictureRefusal(const char* path, int scale, ImportResult result, const ImportReport& r) {
  switch (result) {
  case ImportResult::WrongSize: {
    // A cell's side in the picture's own pixels: at scale 3 it is three times kTileSide.
    const int side = kTileSide * scale;
    return Line(path, "the picture is " + Number(r.width) + " x " + Number(r.height) +
                          " pixels, no grid of cells of " + Number(side) + " x " + Number(side) +
                          " (at --scale " + Number(scale) + ") of at most 256 x 256 cells");
  }
  case ImportResult::Clashes:
    return ClashesMessage(path, r);
  // Needs its own case, as the default would wrap an empty reason in a prefix and path, and
  // success would no longer give an empty string.
  case ImportResult::Imported:
    return "";
  default:
    return Line(path, PixelProblem(result, r));
  }
}

std::string MapPictureNote(const char* path, const ImportReport& report) {
  if (report.rowsChanged == 0) {
    return "";
  }
  return Line(path, "--fit changed " + Number(report.rowsChanged) +
                        (report.rowsChanged == 1 ? " tile row" : " tile rows"));
}

std::string NamesRefusal(NamesResult result, const NamesFault& fault, int width, int height) {
  switch (result) {
  case NamesResult::Made:
    return "";
  case NamesResult::NotAScreen:
    return "the map is " + Number(width) + " x " + Number(height) +
           " cells; --banks 3 is for a whole screen of 32 x 24 cells";
  // Leaves the switch for the text below, which depends on the bank and on whether there is a
  // base.
  case NamesResult::TooManyTiles:
    break;
  }
  // Thirds are told from 1 but rows from 0: with eight rows to a bank, bank 1 is "third 2", rows 8
  // to 15.
  const std::string who = fault.bankCount == 1 ? "the picture"
                                               : "third " + Number(fault.bank + 1) + " of the screen (rows " +
                                                     Number(fault.bank * kBankHeight) + " to " +
                                                     Number(fault.bank * kBankHeight + kBankHeight - 1) + ")";
  // One bank is all a map other than a whole screen can have.
  const std::string banks = fault.bankCount == 1 && width == kScreenWidth && height == kScreenHeight
                                ? "; --banks 3 gives each third of the screen 256 tiles of its own"
                                : "";
  // With a base, the count told is of tiles to be added to it; without one, of all the tiles
  // needed.
  if (fault.onBase) {
    return who + " needs " + Number(fault.needed) + " new tiles; the base has room for " +
           Number(fault.room) + " (its free tiles: used by no cell, all 16 bytes 0)" + banks;
  }
  return who + " needs " + Number(fault.needed) + " tiles; there is room for " + Number(fault.room) + banks;
}
