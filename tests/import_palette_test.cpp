#include "picture/import_palette.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "import_pictures.h"

namespace {

using PaletteBytes = std::array<std::uint8_t, kPaletteSize>;

// The MSX2's colours at power-on, as palette bytes.
constexpr PaletteBytes kMsx2Bytes = {0x00, 0x00, 0x00, 0x00, 0x11, 0x06, 0x33, 0x07, 0x17, 0x01, 0x27,
                                     0x03, 0x51, 0x01, 0x27, 0x06, 0x71, 0x01, 0x73, 0x03, 0x61, 0x06,
                                     0x64, 0x06, 0x11, 0x04, 0x65, 0x02, 0x55, 0x05, 0x77, 0x07};

PaletteBytes Filled(std::uint8_t uByte) {
  PaletteBytes uBytes{};
  uBytes.fill(uByte);
  return uBytes;
}

// The MSX2's palette with `entries` (entry, levels) set in it.
PaletteBytes Msx2With(const std::vector<std::pair<std::size_t, Levels>>& entries) {
  std::array<Levels, kPaletteColours> levels = kMsx2DefaultLevels;
  for (const auto& [entry, colour] : entries) {
    levels[entry] = colour;
  }
  return PaletteOfLevels(levels).uBytes;
}

PictureGrid GridOf(const DecodedImage& image, const ImportOptions& options) {
  PictureGrid grid;
  ImportReport report;
  EXPECT_EQ(ReadPictureGrid(image, options, grid, report), ImportResult::Imported);
  return grid;
}

// Cells of a picture at scale 1, reading row by row: row 0 holds (2, 0) then (5, 0), row 1 (0, 1).
DecodedImage ThreeColours(const Rgba& first, const Rgba& second, const Rgba& third) {
  DecodedImage image = RgbaPicture(1, 1);
  PaintCell(image, 1, 2, 0, first);
  PaintCell(image, 1, 5, 0, second);
  PaintCell(image, 1, 0, 1, third);
  PaintCell(image, 1, 7, 1, second);
  return image;
}

// `count` colours in a row, colour n of the levels (n mod 8, 7 - n mod 8, n div 8).
DecodedImage ManyColours(int count) {
  DecodedImage image = RgbaPicture(1, 1);
  for (int n = 0; n < count; ++n) {
    PaintCell(image, 1, 10 + n, 3, Opaque(ValueOfLevel(n % 8), ValueOfLevel(7 - n % 8), ValueOfLevel(n / 8)));
  }
  return image;
}

// The same cells as ThreeColours, in an indexed picture of 256 entries whose colours lie at
// 100 and up.
DecodedImage HighIndices(const Rgba& first, const Rgba& second, const Rgba& third) {
  std::vector<Rgba> palette(256, kClear);
  palette[100] = first;
  palette[101] = second;
  palette[102] = third;
  DecodedImage image = IndexedPicture(1, 1, palette);
  PaintIndex(image, 1, 2, 0, 100);
  PaintIndex(image, 1, 5, 0, 101);
  PaintIndex(image, 1, 0, 1, 102);
  PaintIndex(image, 1, 7, 1, 101);
  return image;
}

struct PaletteCase {
  const char* what;
  DecodedImage image;
  ImportOptions options;
  ImportResult result;
  PaletteBytes uBytes;
  int colourCount;
};

TEST(ChoosePaletteTest, TakesTheFirstPaletteThatApplies) {
  TileSet base{};
  base.uPalette = Filled(0xF3); // the bits that mean nothing are kept
  ImportOptions withBase;
  withBase.base = base;
  ImportOptions withBoth = withBase;
  withBoth.palette = Filled(0x21);
  ImportOptions withPalette;
  withPalette.palette = Filled(0x45);
  ImportOptions fit;
  fit.fit = true;

  const Rgba yellow = Opaque(255, 250, 0); // levels 7, 7, 0: no MSX2 colour
  const Rgba grey = Opaque(146, 146, 146); // 4, 4, 4
  const Rgba black = Opaque(0, 0, 0);
  // Black keeps the MSX2's entry 1; yellow, the first seen, and grey take the next free ones.
  const PaletteBytes own = Msx2With({{2, PackLevels(7, 7, 0)}, {3, PackLevels(4, 4, 4)}});

  DecodedImage indexed = IndexedPicture(1, 1, {{255, 0, 255, 0}, Opaque(255, 0, 0), {36, 73, 109, 255}});
  PaletteBytes threeEntries{};
  threeEntries[0] = 0x77; // entry 0 keeps its colour, transparent as it is

  threeEntries[2] = 0x70;
  threeEntries[4] = 0x13;
  threeEntries[5] = 0x02;
  std::vector<Rgba> twenty(20, Opaque(0, 255, 0));
  twenty[15] = Opaque(255, 255, 255);
  twenty[16] = Opaque(255, 0, 0);
  PaletteBytes sixteenEntries = Filled(0);
  for (std::size_t i = 0; i < 15; ++i) {
    sixteenEntries[2 * i + 1] = 0x07;
  }
  sixteenEntries[30] = 0x77;
  sixteenEntries[31] = 0x07;

  // Colour 9 of ManyColours is the MSX2's colour 2 and keeps it; the rest fill entries 1 and 3
  // to 15 in order.
  std::vector<std::pair<std::size_t, Levels>> others;
  for (int n = 0; n < 15; ++n) {
    if (n != 9) {
      others.emplace_back(others.empty() ? 1 : others.size() + 2, PackLevels(n % 8, 7 - n % 8, n / 8));
    }
  }
  const PaletteBytes fifteen = Msx2With(others);

  const PaletteCase cases[] = {
      {"--palette before the base's", ThreeColours(yellow, black, grey), withBoth, ImportResult::Imported,
       Filled(0x21), 3},
      {"the base's, as it stands", ThreeColours(yellow, black, grey), withBase, ImportResult::Imported,
       Filled(0xF3), 3},
      {"--palette alone", ManyColours(40), withPalette, ImportResult::Imported, Filled(0x45), 40},
      {"an indexed picture's entries, missing ones black",
       indexed,
       {},
       ImportResult::Imported,
       threeEntries,
       0},
      {"an indexed picture's first 16 entries",
       IndexedPicture(1, 1, twenty),
       {},
       ImportResult::Imported,
       sixteenEntries,
       1},
      {"the base's before an indexed picture's", indexed, withBase, ImportResult::Imported, Filled(0xF3), 0},
      {"indices from 100 up are taken by their colours",
       HighIndices(yellow, black, grey),
       {},
       ImportResult::Imported,
       own,
       3},
      {"indices from 100 up, of MSX2 colours",
       HighIndices(Opaque(36, 219, 36), Opaque(255, 255, 255), black),
       {},
       ImportResult::Imported,
       kMsx2Bytes,
       3},
      {"indices from 100 up, with the base", HighIndices(yellow, black, grey), withBase,
       ImportResult::Imported, Filled(0xF3), 3},
      {"MSX2 colours",
       ThreeColours(Opaque(36, 219, 36), Opaque(255, 255, 255), Opaque(36, 219, 36)),
       {},
       ImportResult::Imported,
       kMsx2Bytes,
       2},
      {"black alone is MSX2 colour 1",
       ThreeColours(black, black, black),
       {},
       ImportResult::Imported,
       kMsx2Bytes,
       1},
      {"nothing opaque", RgbaPicture(1, 1), {}, ImportResult::Imported, kMsx2Bytes, 0},
      {"its own colours in the order they appear",
       ThreeColours(yellow, black, grey),
       {},
       ImportResult::Imported,
       own,
       3},
      {"colours of the same levels are one",
       ThreeColours(yellow, Opaque(0, 0, 18), Opaque(140, 150, 130)),
       {},
       ImportResult::Imported,
       own,
       3},
      {"15 colours of its own", ManyColours(15), {}, ImportResult::Imported, fifteen, 15},
      {"16 colours", ManyColours(16), {}, ImportResult::TooManyColours, {}, 16},
      {"16 colours with --fit", ManyColours(16), fit, ImportResult::Imported, kMsx2Bytes, 16},
  };
  for (const PaletteCase& c : cases) {
    ImportPalette palette;
    palette.uBytes = Filled(0xEE);
    ImportReport report;
    EXPECT_EQ(ChoosePalette(c.image, GridOf(c.image, c.options), c.options, palette, report), c.result)
        << c.what;
    EXPECT_EQ(report.colourCount, c.colourCount) << c.what;
    if (c.result == ImportResult::Imported) {
      EXPECT_EQ(palette.uBytes, c.uBytes) << c.what;
      EXPECT_EQ(palette.levels, PaletteOfBytes(c.uBytes).levels) << c.what;
    }
  }
}

TEST(ChoosePaletteTest, NamesTheFirstPixelOfAColourTheMsx2Lacks) {
  const Rgba yellow = Opaque(255, 250, 0);
  const Rgba green = Opaque(36, 219, 36); // the MSX2's colour 2
  DecodedImage large = RgbaPicture(2, 1); // at scale 2
  PaintCell(large, 2, 7, 1, green);
  PaintCell(large, 2, 3, 2, yellow);
  struct Case {
    const char* what;
    DecodedImage image;
    ImportResult result;
    bool offMsx2;
    PixelPlace first;
    Rgba colour;
    std::vector<std::uint8_t> ownEntries;
  };
  const Case cases[] = {
      {"its own colours",
       ThreeColours(yellow, Opaque(0, 0, 0), Opaque(146, 146, 146)),
       ImportResult::Imported,
       true,
       {2, 0},
       yellow,
       {2, 3}},
      {"after an MSX2 colour, at scale 2", large, ImportResult::Imported, true, {6, 4}, yellow, {1}},
      {"16 colours", ManyColours(16), ImportResult::TooManyColours, true, {10, 3}, Opaque(0, 255, 0), {}},
      {"the MSX2's colours",
       ThreeColours(green, green, Opaque(255, 255, 255)),
       ImportResult::Imported,
       false,
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    ImportPalette palette;
    ImportReport report;
    EXPECT_EQ(ChoosePalette(c.image, GridOf(c.image, {}), {}, palette, report), c.result) << c.what;
    EXPECT_EQ(report.offMsx2, c.offMsx2) << c.what;
    EXPECT_EQ(report.firstOffMsx2.x, c.first.x) << c.what;
    EXPECT_EQ(report.firstOffMsx2.y, c.first.y) << c.what;
    EXPECT_EQ(report.offMsx2Colour.red, c.colour.red) << c.what;
    EXPECT_EQ(report.offMsx2Colour.green, c.colour.green) << c.what;
    EXPECT_EQ(std::vector<std::uint8_t>(report.ownEntries.begin(),
                                        report.ownEntries.begin() + report.ownEntryCount),
              c.ownEntries)
        << c.what;
  }
}

TEST(PaletteOfBytesTest, ReadsTheLevelsOfEachEntry) {
  PaletteBytes uBytes = Filled(0);
  uBytes[2] = 0xF9; // red 7 (bit 7 means nothing), blue 1 (nor bit 3)
  uBytes[3] = 0xFA; // green 2
  uBytes[30] = 0x35;
  uBytes[31] = 0x06;
  const ImportPalette palette = PaletteOfBytes(uBytes);
  EXPECT_EQ(palette.levels[1], PackLevels(7, 2, 1));
  EXPECT_EQ(palette.levels[15], PackLevels(3, 6, 5));
  EXPECT_EQ(palette.levels[0], PackLevels(0, 0, 0));
  EXPECT_EQ(palette.uBytes, uBytes);
}

} // namespace
