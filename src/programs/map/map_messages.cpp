#include "programs/map/map_messages.h"

#include <algorithm>
#include <cstdio>

#include "command_line/quoted.h"
#include "picture/tile_picture.h"

namespace {

constexpr char kPrefix[] = "zandrel-map: ";

std::string Line(const char* path, const std::string& what) {
  return kPrefix + Quoted(path) + ": " + what + "\n";
}

std::string Number(int value) { return std::to_string(value); }

std::string Cell(int column, int row) { return "cell (" + Number(column) + ", " + Number(row) + ")"; }

std::string ClashesMessage(const char* path, const ImportReport& r) {
  std::string text;
  for (int i = 0; i < r.clashCount && i < kListedClashes; ++i) {
    const RowClash& clash = r.clashes[static_cast<std::size_t>(i)];
    std::string indices;
    for (int j = 0; j < clash.indexCount; ++j) {
      indices += j == 0 ? "" : (j + 1 == clash.indexCount ? " and " : ", ");
      indices += Number(clash.uIndices[static_cast<std::size_t>(j)]);
    }
    text +=
        Line(path, Cell(clash.column, clash.row) + ", line " + Number(clash.line) + " from pixel (" +
                       Number(clash.start.x) + ", " + Number(clash.start.y) + ") holds indices " + indices);
  }
  const std::string listed =
      r.clashCount > kListedClashes ? " (the first " + Number(kListedClashes) + " above)" : "";
  return text +
         Line(path, Number(r.clashCount) + (r.clashCount == 1 ? " tile row holds" : " tile rows hold") +
                        " more than two indices" + listed +
                        "; --fit picks the closest two, --show-clashes PICTURE.png draws them");
}

std::string Place(const PixelPlace& place) { return "(" + Number(place.x) + ", " + Number(place.y) + ")"; }

std::string Hex(const Rgba& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

// Why the import's rules refuse the picture, where the refusal is of one pixel or the palette.
std::string PixelProblem(ImportResult result, const ImportReport& r) {
  switch (result) {
  case ImportResult::PixelsMissing:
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
  default:
    return "";
  }
}

} // namespace

std::string MapPictureRefusal(const char* path, int scale, ImportResult result, const ImportReport& r) {
  switch (result) {
  case ImportResult::WrongSize: {
    const int side = kTileSide * scale;
    return Line(path, "the picture is " + Number(r.width) + " x " + Number(r.height) +
                          " pixels, no grid of cells of " + Number(side) + " x " + Number(side) +
                          " (at --scale " + Number(scale) + ") of at most 256 x 256 cells");
  }
  case ImportResult::Clashes:
    return ClashesMessage(path, r);
  case ImportResult::Imported:
    return "";
  default:
    return Line(path, PixelProblem(result, r));
  }
}

std::string MapPictureNote(const char* path, const ImportReport& report, const char* fitter) {
  if (report.rowsChanged == 0) {
    return "";
  }
  return Line(path, std::string(fitter) + " changed " + Number(report.rowsChanged) +
                        (report.rowsChanged == 1 ? " tile row" : " tile rows"));
}

std::string NamesRefusal(NamesResult result, const NamesFault& fault, int width, int height) {
  switch (result) {
  case NamesResult::Made:
    return "";
  case NamesResult::NotAScreen:
    return "the map is " + Number(width) + " x " + Number(height) +
           " cells; --banks 3 is for a whole screen of 32 x 24 cells";
  case NamesResult::TooManyTiles:
    break;
  }
  const std::string who = fault.bankCount == 1 ? "the picture"
                                               : "third " + Number(fault.bank + 1) + " of the screen (rows " +
                                                     Number(fault.bank * kBankHeight) + " to " +
                                                     Number(fault.bank * kBankHeight + kBankHeight - 1) + ")";
  // One bank may be too few: a screen can have three, and any map fewer tiles.
  const std::string otherwise =
      fault.bankCount != 1 ? ""
                           : std::string(width == kScreenWidth && height == kScreenHeight
                                             ? "; --banks 3 gives each third of the screen 256 tiles, or"
                                             : ";") +
                                 " --max-tiles N merges the closest tiles until N are left";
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

std::string Who(int bankCount, int bank) {
  return bankCount == 1 ? "the picture"
                        : "third " + Number(bank + 1) + " (rows " + Number(bank * kBankHeight) + " to " +
                              Number(bank * kBankHeight + kBankHeight - 1) + ")";
}

} // namespace

std::string PaletteNote(const char* path, const ImportReport& report) {
  return Line(path, "--palette auto: the opaque pixels lie a mean CIEDE2000 distance of " +
                        Fixed(MeanDistance(report)) + " from the colours they are shown in");
}

std::string MergeNote(const char* path, int maxTiles, const MergeReport& report) {
  std::string text;
  for (int bank = 0; bank < report.bankCount; ++bank) {
    const auto at = static_cast<std::size_t>(bank);
    text +=
        Line(path, "--max-tiles " + Number(maxTiles) + ": " + Who(report.bankCount, bank) + " used " +
                       Number(report.before[at]) + " tiles, now " + Number(report.after[at]) +
                       ", a mean CIEDE2000 distance of " + Fixed(report.meanAdded[at]) + " added a pixel");
  }
  return text;
}

std::string MergeRefusal(MergeResult result, const MergeReport& report, int width, int height) {
  if (result == MergeResult::NotAScreen) {
    return NamesRefusal(NamesResult::NotAScreen, NamesFault{}, width, height);
  }
  const int bank = static_cast<int>(std::find_if(report.before.begin(), report.before.end(),
                                                 [](int tiles) { return tiles > kMaxMergedTiles; }) -
                                    report.before.begin());
  return Who(report.bankCount, bank) + " uses more than " + Number(kMaxMergedTiles) +
         " tiles, more than --max-tiles merges from";
}
