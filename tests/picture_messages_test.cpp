#include "programs/import/picture_messages.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct MessageCase {
  ImportResult result;
  ImportReport report;
  const char* text;
};

ImportReport Sized(int width, int height) {
  ImportReport report;
  report.width = width;
  report.height = height;
  report.scale = width / 128;
  return report;
}

ImportReport AtPixel(int x, int y) {
  ImportReport report = Sized(512, 512);
  report.pixel = {x, y};
  return report;
}

TEST(RefusalMessageTest, SaysWhatIsWrongAndWhere) {
  ImportReport missing = Sized(128, 8);
  missing.pixelBytes = 4095;
  missing.expectedBytes = 4096;
  ImportReport notInPalette = AtPixel(3, 4);
  notInPalette.index = 7;
  notInPalette.paletteEntries = 4;
  ImportReport oneEntry = notInPalette;
  oneEntry.paletteEntries = 1;
  ImportReport partial = AtPixel(0, 511);
  partial.colour = {10, 20, 30, 128};
  ImportReport square = AtPixel(5, 2);
  square.square = {4, 0};
  ImportReport screen = Sized(256, 192);
  screen.pixel = {5, 2};
  screen.square = {4, 0};
  ImportReport many = Sized(256, 256);
  many.colourCount = 16;
  many.firstOffMsx2 = {34, 18}; // at scale 2, in tile 18
  many.offMsx2Colour = {250, 5, 5, 255};
  ImportReport off = AtPixel(70, 40); // at scale 4, in tile 18
  off.colour = {255, 128, 0, 255};
  const MessageCase cases[] = {
      {ImportResult::Imported, Sized(128, 8), ""},
      {ImportResult::WrongSize, Sized(100, 8),
       "zandrel-import: in.png: the picture is 100 x 8 pixels; a tile set's picture is 128 x s wide, s from "
       "1 to 16; a screen or a map, which is no sheet of 16 x 16 tiles, goes to zandrel-map\n"},
      {ImportResult::WrongSize, Sized(2176, 136),
       "zandrel-import: in.png: the picture is 2176 x 136 pixels; a tile set's picture is 128 x s wide, s "
       "from 1 to 16; a screen or a map, which is no sheet of 16 x 16 tiles, goes to zandrel-map\n"},
      {ImportResult::WrongSize, Sized(512, 100),
       "zandrel-import: in.png: the picture is 512 x 100 pixels; at 512 wide it is 32 to 512 high, in steps "
       "of 32; a screen or a map, which is no sheet of 16 x 16 tiles, goes to zandrel-map\n"},
      {ImportResult::PixelsMissing, missing,
       "zandrel-import: in.png: the picture holds 4095 bytes of pixels where 128 x 8 needs 4096\n"},
      {ImportResult::IndexNotInPalette, notInPalette,
       "zandrel-import: in.png: pixel (3, 4) has index 7, but the picture's palette has 4 entries\n"},
      {ImportResult::IndexNotInPalette, oneEntry,
       "zandrel-import: in.png: pixel (3, 4) has index 7, but the picture's palette has 1 entry\n"},
      {ImportResult::PartialAlpha, partial,
       "zandrel-import: in.png: pixel (0, 511) has alpha 128; only 0 (transparent) and 255 (opaque) are "
       "taken, "
       "or with --fit below 128 as transparent and the rest as opaque\n"},
      {ImportResult::NotUniform, square,
       "zandrel-import: in.png: pixel (5, 2) differs from pixel (4, 0), but at 512 wide the picture is at "
       "scale 4, each 4 x 4 square one pixel of a tile; edit whole squares\n"},
      {ImportResult::NotUniform, screen,
       "zandrel-import: in.png: pixel (5, 2) differs from pixel (4, 0), but at 256 wide the picture is at "
       "scale 2, each 2 x 2 square one pixel of a tile; edit whole squares; a screen or a map, which is no "
       "sheet of 16 x 16 tiles, goes to zandrel-map\n"},
      {ImportResult::TooManyColours, many,
       "zandrel-import: in.png: the picture has 16 colours at the MSX2's levels (each channel taken as one "
       "of 8), and pixel (34, 18) in tile 18 (column 2, row 1) is the first of one the MSX2 default palette "
       "lacks, #FA0505; without --base or --palette it may have at most 15, or only those of the MSX2 "
       "default palette (--fit takes the closest of these, --palette auto chooses 15, --show-clashes "
       "PICTURE.png draws the rows of the others)\n"},
      {ImportResult::OffPalette, off,
       "zandrel-import: in.png: pixel (70, 40) in tile 18 (column 2, row 1) has the colour #FF8000, which is "
       "not in the palette; --fit "
       "takes "
       "the closest, --show-clashes PICTURE.png draws the rows that hold it\n"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(RefusalMessage("in.png", c.result, c.report), c.text);
  }
}

RowClash ClashAt(int tile, int line, std::initializer_list<std::uint8_t> indices) {
  RowClash clash;
  clash.tile = tile;
  clash.column = tile % 16;
  clash.row = tile / 16;
  clash.line = line;
  clash.start = {clash.column * 8 * 3, (clash.row * 8 + line) * 3};
  for (const std::uint8_t uIndex : indices) {
    clash.uIndices[static_cast<std::size_t>(clash.indexCount++)] = uIndex;
  }
  return clash;
}

TEST(RefusalMessageTest, ListsTheFirstTenClashesThenCountsThem) {
  ImportReport one = Sized(384, 384);
  one.clashCount = 1;
  one.clashes[0] = ClashAt(17, 3, {2, 8, 15});
  EXPECT_EQ(
      RefusalMessage("a%s.png", ImportResult::Clashes, one),
      "zandrel-import: a%s.png: tile 17 (column 1, row 1), line 3 from pixel (24, 33) holds indices 2, 8 "
      "and 15\n"
      "zandrel-import: a%s.png: 1 tile row holds more than two indices; --fit picks the closest two, "
      "--show-clashes PICTURE.png draws them\n");

  ImportReport twelve = Sized(384, 384);
  twelve.clashCount = 12;
  for (std::size_t i = 0; i < 10; ++i) {
    twelve.clashes[i] = ClashAt(255, 7, {0, 1, 2, 3, 4, 5, 6, 7});
  }
  twelve.clashes[9] = ClashAt(0, 0, {1, 9, 10, 11});
  std::string expected;
  for (int i = 0; i < 9; ++i) {
    expected +=
        "zandrel-import: x.png: tile 255 (column 15, row 15), line 7 from pixel (360, 381) holds indices "
        "0, 1, 2, 3, 4, 5, 6 and 7\n";
  }
  expected +=
      "zandrel-import: x.png: tile 0 (column 0, row 0), line 0 from pixel (0, 0) holds indices 1, 9, 10 "
      "and 11\n"
      "zandrel-import: x.png: 12 tile rows hold more than two indices (the first 10 above); --fit picks "
      "the closest two, --show-clashes PICTURE.png draws them\n";
  EXPECT_EQ(RefusalMessage("x.png", ImportResult::Clashes, twelve), expected);
}

struct NoteCase {
  const char* what;
  void (*set)(ImportReport& report);
  const char* text;
};

void ChangeTiles(ImportReport& report, int rows, int tiles) {
  report.baseRowsChanged = rows;
  report.changedTileCount = tiles;
  for (int i = 0; i < std::min(tiles, 10); ++i) {
    report.changedTiles[static_cast<std::size_t>(i)] = 3 * i + 1;
  }
}

TEST(NoteMessageTest, SaysWhatTheImportDidThatWasNotAskedFor) {
  const NoteCase cases[] = {
      {"nothing", [](ImportReport&) {}, ""},
      {"one row fitted", [](ImportReport& r) { r.rowsChanged = 1; },
       "zandrel-import: in.png: --fit changed 1 tile row\n"},
      {"many rows fitted", [](ImportReport& r) { r.rowsChanged = 2048; },
       "zandrel-import: in.png: --fit changed 2048 tile rows\n"},
      {"one opaque pixel of index 0", [](ImportReport& r) { r.opaqueZeroPixels = 1; },
       "zandrel-import: in.png: 1 pixel of index 0 is opaque but no index from 1 to 15 has that colour, so "
       "it "
       "is taken as transparent, as index 0 always is\n"},
      {"many opaque pixels of index 0", [](ImportReport& r) { r.opaqueZeroPixels = 144; },
       "zandrel-import: in.png: 144 pixels of index 0 are opaque but no index from 1 to 15 has that colour, "
       "so they are taken as transparent, as index 0 always is\n"},
      {"one row of the base", [](ImportReport& r) { ChangeTiles(r, 1, 1); },
       "zandrel-import: in.png: changed 1 tile row of the base (in tile 1)\n"},
      {"rows of two tiles, some only in transparency",
       [](ImportReport& r) {
         ChangeTiles(r, 5, 2);
         r.transparencyRowsChanged = 3;
       },
       "zandrel-import: in.png: changed 5 tile rows of the base (in tiles 1 and 4), 3 only in "
       "transparency\n"},
      {"ten tiles", [](ImportReport& r) { ChangeTiles(r, 80, 10); },
       "zandrel-import: in.png: changed 80 tile rows of the base (in tiles 1, 4, 7, 10, 13, 16, 19, 22, 25 "
       "and 28)\n"},
      {"more tiles than are listed", [](ImportReport& r) { ChangeTiles(r, 2048, 256); },
       "zandrel-import: in.png: changed 2048 tile rows of the base (in tiles 1, 4, 7, 10, 13, 16, 19, 22, "
       "25, "
       "28 and 246 more)\n"},
      {"one entry of its own palette",
       [](ImportReport& r) {
         r.ownEntryCount = 1;
         r.ownEntries[0] = 2;
         r.firstOffMsx2 = {9, 7};
         r.offMsx2Colour = {250, 5, 5, 255};
       },
       "zandrel-import: in.png: the picture's colours are not all the MSX2's, so the palette is its own: the "
       "MSX2 default palette but entry 2, which holds the colours it lacks (the first, #FA0505, at pixel "
       "(9, 7) in tile 1 (column 1, row 0))\n"},
      {"three entries of its own palette",
       [](ImportReport& r) {
         r.ownEntryCount = 3;
         r.ownEntries = {1, 3, 15};
         r.offMsx2Colour = {0, 0, 16, 255};
       },
       "zandrel-import: in.png: the picture's colours are not all the MSX2's, so the palette is its own: the "
       "MSX2 default palette but entries 1, 3 and 15, which hold the colours it lacks (the first, #000010, "
       "at pixel (0, 0) in tile 0 (column 0, row 0))\n"},
      {"all three, in order",
       [](ImportReport& r) {
         ChangeTiles(r, 2, 1);
         r.rowsChanged = 1;
         r.opaqueZeroPixels = 4;
       },
       "zandrel-import: in.png: 4 pixels of index 0 are opaque but no index from 1 to 15 has that colour, so "
       "they are taken as transparent, as index 0 always is\n"
       "zandrel-import: in.png: --fit changed 1 tile row\n"
       "zandrel-import: in.png: changed 2 tile rows of the base (in tile 1)\n"},
  };
  for (const NoteCase& c : cases) {
    ImportReport report = Sized(128, 8);
    c.set(report);
    EXPECT_EQ(NoteMessage("in.png", report, "--fit"), c.text) << c.what;
  }
}

} // namespace
