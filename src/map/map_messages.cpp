#include "map/map_messages.h"

#include "command_line/quoted.h"
#include "import/picture_messages.h"
#include "picture/tile_picture.h"

namespace {

constexpr char kImportPrefix[] = "zandrel-import: ";
constexpr char kPrefix[] = "zandrel-map: ";

std::string Line(const char* path, const std::string& what) { return kPrefix + Quoted(path) + ": " + what + "\n"; }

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
    text += Line(path, Cell(clash.column, clash.row) + ", line " + Number(clash.line) + " from pixel (" +
                           Number(clash.start.x) + ", " + Number(clash.start.y) + ") holds indices " + indices);
  }
  const std::string listed = r.clashCount > kListedClashes ? " (the first " + Number(kListedClashes) + " above)" : "";
  return text + Line(path, Number(r.clashCount) + (r.clashCount == 1 ? " tile row holds" : " tile rows hold") +
                               " more than two indices" + listed + "; --fit picks the closest two");
}

// The import's own line, said by this program, without what only the import can do.
std::string AsTheImportSaysIt(const std::string& lines) {
  std::string text = lines;
  for (std::size_t at = text.find(kImportPrefix); at != std::string::npos; at = text.find(kImportPrefix, at)) {
    text.replace(at, sizeof kImportPrefix - 1, kPrefix);
  }
  const std::string showClashes = ", --show-clashes PICTURE.png draws the rows that hold it";
  if (const std::size_t at = text.find(showClashes); at != std::string::npos) {
    text.erase(at, showClashes.size());
  }
  return text;
}

} // namespace

std::string MapPictureRefusal(const char* path, int scale, ImportResult result, const ImportReport& r) {
  switch (result) {
  case ImportResult::WrongSize: {
    const int side = kTileSide * scale;
    return Line(path, "the picture is " + Number(r.width) + " x " + Number(r.height) + " pixels, no grid of cells of " +
                          Number(side) + " x " + Number(side) + " (at --scale " + Number(scale) +
                          ") of at most 256 x 256 cells");
  }
  case ImportResult::Clashes:
    return ClashesMessage(path, r);
  default:
    return AsTheImportSaysIt(RefusalMessage(path, result, r));
  }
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
  const std::string who = fault.bankCount == 1 ? "the picture" : "third " + Number(fault.bank + 1) + " of the screen (rows " +
                                                                    Number(fault.bank * kBankHeight) + " to " +
                                                                    Number(fault.bank * kBankHeight + kBankHeight - 1) + ")";
  if (fault.onBase) {
    return who + " needs " + Number(fault.needed) + " new tiles; the base has room for " + Number(fault.room) +
           " (its free tiles: used by no cell, all 16 bytes 0)";
  }
  return who + " needs " + Number(fault.needed) + " tiles; there is room for " + Number(fault.room);
}
