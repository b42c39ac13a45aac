/*
 * Runs whole imports, from a decoded picture to palette, patterns and colours, and checks the
 * bytes along with the report. Most tests paint a small picture by tile and line, import it with
 * one choice of base, palette, fit or automatic palette, and compare rows. Tile sets often start
 * out marked, which shows both that a refusal leaves them alone and that a success writes them.
 * The round trips draw a tile set, import the drawing and expect the same bytes with a base, or
 * the same picture without one. Expected rows are often written with the leftmost pixel in the
 * highest bit and the set colour in the high nibble, then turned by ReverseBits and SwapNibbles
 * into the tile set's own form.
 */
#include "picture/picture_import.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "import_pictures.h"
#include "picture/colour_levels.h"
#include "sample_tile_sets.h"
#include "tileset/layout.h"
#include "tileset/sc4_loader.h"

namespace {

// The MSX2's colours at power-on, as palette bytes.
constexpr std::array<std::uint8_t, kPaletteSize> kMsx2Bytes = {
    0x00, 0x00, 0x00, 0x00, 0x11, 0x06, 0x33, 0x07, 0x17, 0x01, 0x27, 0x03, 0x51, 0x01, 0x27, 0x06,
    0x71, 0x01, 0x73, 0x03, 0x61, 0x06, 0x64, 0x06, 0x11, 0x04, 0x65, 0x02, 0x55, 0x05, 0x77, 0x07};

// The place of a tile's row in the pattern and colour blocks.
constexpr std::size_t RowOf(std::size_t tile, std::size_t line) { return tile * 8 + line; }

// These are the palette's levels scaled from 0..7 to 0..255. Entry 2 has bytes 0x11 and 0x06, that
// is red 1, blue 1 and green 6, which gives 36, 219, 36. They must match the palette exactly in
// level, or the tests without fit would be refused as off the palette.
constexpr Rgba kGreen = {36, 219, 36, 255};   // MSX2 colour 2
constexpr Rgba kRed = {255, 36, 36, 255};     // 8
constexpr Rgba kWhite = {255, 255, 255, 255}; // 15
constexpr Rgba kGrey = {182, 182, 182, 255};  // 14

// Only the palette is replaced; patterns and colours keep the mark 0x5A, which later tests look
// for.
TileSet BaseOfMsx2Colours() {
  TileSet base = MarkedTileSet();
  base.uPalette = kMsx2Bytes;
  return base;
}

// The row of tile `tile`, line `line`, in the picture's cells at scale 1.
void PaintRow(DecodedImage& image, int scale, int tile, int line, const std::array<Rgba, 8>& colours) {
  for (int x = 0; x < 8; ++x) {
    PaintCell(image, scale, tile % 16 * 8 + x, tile / 16 * 8 + line, colours[static_cast<std::size_t>(x)]);
  }
}

// Three colours, one more than a row can hold. Green comes back at the end, so the clash must
// count distinct colours and not runs.
const std::array<Rgba, 8> kClashingRow = {kGreen, kGreen, kRed, kRed, kRed, kWhite, kGreen, kGreen};

TEST(ImportPictureTest, FillsTheTilesBelowThePictureFromTheBaseOrWithZeros) {
  DecodedImage image = RgbaPicture(2, 1);
  PaintRow(image, 2, 3, 5, {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite});
  PaintRow(image, 2, 15, 7, {kRed, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen});
  TileSet tiles = MarkedTileSet();
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, {}, tiles, report), ImportResult::Imported);
  EXPECT_EQ(tiles.uPalette, kMsx2Bytes);
  for (std::size_t row = 0; row < 2048; ++row) {
    const bool white = row == 3 * 8 + 5;
    const bool twoColours = row == 15 * 8 + 7;
    EXPECT_EQ(tiles.uPatterns[row], twoColours ? ReverseBits(0x80) : 0x00) << row;
    EXPECT_EQ(tiles.uColours[row], white ? 0xFF : twoColours ? SwapNibbles(0x82) : 0x00) << row;
  }
  EXPECT_EQ(report.rowsExamined, true);
  EXPECT_EQ(report.rowsChanged, 0);

  ImportOptions options;
  // The colours painted must be in the base's palette, as an import with a base keeps that
  // palette.
  options.base = BaseOfMsx2Colours();
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::Imported);
  EXPECT_EQ(tiles.uPalette, kMsx2Bytes);
  for (std::size_t row = 0; row < 2048; ++row) {
    const std::uint8_t uColour = row == 3 * 8 + 5 ? 0xFF : row == 15 * 8 + 7 ? SwapNibbles(0x82) : 0x00;
    // The picture has one row of tiles, 16 * 8 = 128 tile rows. From there on the base's mark 0x5A
    // has to show through, while unpainted rows inside the picture become 0x00.
    EXPECT_EQ(tiles.uColours[row], row < 128 ? uColour : 0x5A) << row;
  }
}

// Twelve clashing rows, which tile by tile are tile 0 (all its lines), tile 5 line 2, tile 17
// line 3, tile 20 line 7 and tile 31 line 0.
DecodedImage TwelveClashes(int scale) {
  DecodedImage image = RgbaPicture(scale, 2);
  // The rows are painted out of order on purpose: the order in the report has to come from reading
  // the tiles, not from painting them.
  for (const int at : {31 * 8, 17 * 8 + 3, 20 * 8 + 7, 5 * 8 + 2, 0, 1, 2, 3, 4, 5, 6, 7}) {
    PaintRow(image, scale, at / 8, at % 8, kClashingRow);
  }
  return image;
}

TEST(ImportPictureTest, NamesTheFirstTenClashesTileByTileAndCountsThemAll) {
  TileSet tiles = MarkedTileSet();
  ImportReport report;
  ASSERT_EQ(ImportPicture(TwelveClashes(3), {}, tiles, report), ImportResult::Clashes);
  EXPECT_TRUE(StillMarked(tiles));
  EXPECT_EQ(report.clashCount, 12);
  EXPECT_EQ(report.clashes[0].tile, 0);
  EXPECT_EQ(report.clashes[7].line, 7);
  EXPECT_EQ(report.clashes[8].tile, 5);
  // The last clash listed: tile 0 fills places 0 to 7, tile 5 is at 8 and tile 17 at 9. Tiles 20
  // and 31 are only counted.
  const RowClash& last = report.clashes[9];
  EXPECT_EQ(last.tile, 17);
  EXPECT_EQ(last.column, 1);
  EXPECT_EQ(last.row, 1);
  EXPECT_EQ(last.line, 3);
  EXPECT_EQ(last.start.x, 24);
  EXPECT_EQ(last.start.y, 33);
  EXPECT_EQ(last.indexCount, 3);
  EXPECT_EQ(last.uIndices[0], 2);
  EXPECT_EQ(last.uIndices[1], 8);
  EXPECT_EQ(last.uIndices[2], 15);
  EXPECT_TRUE(report.rowsExamined);
  EXPECT_EQ(report.uMarkedRows[RowOf(17, 3)], 1);
  // The marks have no limit of ten: tile 31 is marked although its clash is not in the list.
  EXPECT_EQ(report.uMarkedRows[RowOf(31, 0)], 1);
  EXPECT_EQ(report.uMarkedRows[RowOf(17, 2)], 0);
}

TEST(ImportPictureTest, RefusesAnOffPaletteColourBeforeAClashNamingTheFirstRowByRow) {
  DecodedImage image = TwelveClashes(2);
  ImportOptions options;
  options.palette = kMsx2Bytes;
  const Rgba orange = Opaque(255, 128, 0);
  PaintCell(image, 2, 2, 1, orange);  // tile 0, line 1
  // Lower tile numbers do not come first here. The picture is read by lines, so cell (10, 0) is
  // reported before cell (2, 1), at pixel x 20 for scale 2.
  PaintCell(image, 2, 10, 0, orange); // tile 1, line 0: read first
  TileSet tiles = MarkedTileSet();
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::OffPalette);
  EXPECT_TRUE(StillMarked(tiles));
  EXPECT_EQ(report.pixel.x, 20);
  EXPECT_EQ(report.pixel.y, 0);
  EXPECT_EQ(report.colour, orange);
  EXPECT_EQ(report.uMarkedRows[8], 1);
  EXPECT_EQ(report.uMarkedRows[1], 1);
  EXPECT_EQ(report.uMarkedRows[9], 0);
}

TEST(ImportPictureTest, FitsTheRowsThatClashOrHoldAnOffPaletteColourAndCountsThem) {
  DecodedImage image = TwelveClashes(1);
  PaintRow(image, 1, 17, 3, {kWhite, kWhite, kWhite, kWhite, kRed, kRed, kRed, kGrey});
  PaintCell(image, 1, 10, 0, Opaque(255, 250, 0)); // yellow, in no palette here
  ImportOptions options;
  options.fit = true;
  options.palette = kMsx2Bytes;
  TileSet tiles = MarkedTileSet();
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::Imported);
  EXPECT_EQ(report.rowsChanged, 13);
  EXPECT_EQ(report.uMarkedRows[8], 1);
  EXPECT_EQ(report.uMarkedRows[9], 0);
  // The grey goes to the nearer of red and white.
  EXPECT_EQ(tiles.uPatterns[RowOf(17, 3)], ReverseBits(0xF1));
  // The four whites and the grey are set and the three reds clear: 1111 0001 is 0xF1, in colours
  // 15 on 8. Grey has thus gone to white.
  EXPECT_EQ(tiles.uColours[RowOf(17, 3)], SwapNibbles(0xF8));
  EXPECT_EQ(tiles.uPatterns[9], 0x00);
}

TEST(ImportPictureTest, RefusesBeforeTouchingTheTiles) {
  struct RefusalCase {
    const char* what;
    DecodedImage image;
    ImportResult result;
  };
  DecodedImage partial = RgbaPicture(1, 1);
  PaintCell(partial, 1, 4, 4, {1, 2, 3, 4});
  DecodedImage many = RgbaPicture(1, 1);
  for (int n = 0; n < 16; ++n) {
    // Red runs through levels 0 to 7 twice, with green 0 and then 1, which gives 16 different
    // colours, one more than the 15 entries an opaque colour can take.
    PaintCell(many, 1, n, 0, Opaque(ValueOfLevel(n % 8), ValueOfLevel(n / 8), 255));
  }
  DecodedImage huge;
  // Has no pixels either, so WrongSize also shows that the size is judged before the bytes are
  // counted.
  huge.width = INT_MAX;
  huge.height = 8;
  DecodedImage noPixels = RgbaPicture(1, 1);
  noPixels.uPixels.clear();
  noPixels.indexed = true;
  DecodedImage pastThePalette = IndexedPicture(1, 1, std::vector<Rgba>(3));
  // Entries 0 to 2 exist, and the bad index is in the very last pixel. A reader that wrote tiles
  // as it went would have touched them by then.
  pastThePalette.uPixels.back() = 3;
  const RefusalCase cases[] = {
      {"a size of no tile set", huge, ImportResult::WrongSize},
      {"no pixels", noPixels, ImportResult::PixelsMissing},
      {"an index past the palette", pastThePalette, ImportResult::IndexNotInPalette},
      {"partial alpha", partial, ImportResult::PartialAlpha},
      {"16 colours", many, ImportResult::TooManyColours},
      {"a clash", TwelveClashes(1), ImportResult::Clashes},
  };
  for (const RefusalCase& c : cases) {
    TileSet tiles = MarkedTileSet();
    ImportReport report;
    EXPECT_EQ(ImportPicture(c.image, {}, tiles, report), c.result) << c.what;
    // A refusal at any stage, early or late, has to leave the caller's tile set as it was.
    EXPECT_TRUE(StillMarked(tiles)) << c.what;
    // Too many colours still has its rows read against the MSX2's, for a clash picture.
    EXPECT_EQ(report.rowsExamined,
              c.result == ImportResult::Clashes || c.result == ImportResult::TooManyColours)
        << c.what;
  }
}

TileSet RandomTileSet(unsigned seed) {
  std::mt19937 random(seed);
  TileSet tiles;
  // One generator fills the three blocks in turn, so a seed gives the same tile set only while the
  // order of the calls below stays the same. The palette bytes are random in full, including the
  // bits that carry no level.
  const auto fill = [&random](auto& block) {
    for (std::uint8_t& uByte : block) {
      uByte = static_cast<std::uint8_t>(random());
    }
  };
  fill(tiles.uPalette);
  fill(tiles.uPatterns);
  fill(tiles.uColours);
  return tiles;
}

TileSet LoadExample(const char* name) {
  TileSet tiles{};
  FileFault fault;
  // A failed load is recorded against the running test, but the tile set is returned all the same,
  // since a function with a result cannot use ASSERT_EQ.
  EXPECT_EQ(LoadSc4File((std::string(ZANDREL_EXAMPLES "/") + name).c_str(), tiles, fault),
            LoadResult::Loaded);
  return tiles;
}

struct RoundTrip {
  std::string what;
  TileSet tiles;
};

// Random tiles whose palette gives one colour to indices 2, 5 and 11, and black to 1, as
// index 0 has it, each with other bits that mean nothing.
TileSet RepeatedColours() {
  TileSet tiles = RandomTileSet(3);
  // Entry 1 becomes 0x88, 0xF8. Only the bits of 0x77 and 0x07 carry levels, so it reads as black,
  // like entry 0, though the bytes differ.
  tiles.uPalette[2] = 0x88;
  tiles.uPalette[3] = 0xF8;
  tiles.uPalette[0] = 0x00;
  tiles.uPalette[1] = 0x00;
  for (const std::size_t entry : {std::size_t{5}, std::size_t{11}}) {
    // Bytes 4 and 5 are entry 2. Flipping 0x88 and 0x08 changes only bits outside the levels, so
    // entries 5 and 11 show the same colour from different bytes.
    tiles.uPalette[2 * entry] = static_cast<std::uint8_t>(tiles.uPalette[4] ^ 0x88u);
    tiles.uPalette[2 * entry + 1] = static_cast<std::uint8_t>(tiles.uPalette[5] ^ 0x08u);
  }
  return tiles;
}

std::vector<RoundTrip> RoundTrips() {
  return {{"font.sc4", LoadExample("font.sc4")},
          {"bricks.sc4", LoadExample("bricks.sc4")},
          {"random tiles 1", RandomTileSet(1)},
          {"random tiles 2", RandomTileSet(2)},
          {"random tiles with a colour at three indices", RepeatedColours()}};
}

// The indexed picture of `tiles` with a palette of 256 entries, the tile set's 16 at 100 to
// 115 and others of no use before and after them, as some editors save one.
DecodedImage HighIndexPictureOf(const TileSet& tiles, int scale) {
  DecodedImage picture = IndexedPictureOf(tiles, scale);
  std::vector<Rgba> palette(256, Opaque(1, 2, 3));
  std::copy(picture.palette.begin(), picture.palette.end(), palette.begin() + 100);
  picture.palette = palette;
  for (std::uint8_t& uIndex : picture.uPixels) {
    // Indices 0 to 15 become 100 to 115, in step with the palette entries moved above. Being 16 or
    // more, they no longer count as the tile set's own, and the import has to go by colour.
    uIndex = static_cast<std::uint8_t>(uIndex + 100);
  }
  return picture;
}

// The pixels as a viewer shows them: a transparent one is the same whatever its RGB.
std::vector<std::uint8_t> Visible(const DecodedImage& rgba) {
  std::vector<std::uint8_t> uPixels = rgba.uPixels;
  for (std::size_t at = 0; at < uPixels.size(); at += 4) {
    if (uPixels[at + 3] == 0) {
      // Clears the three colour bytes and leaves alpha, which is already 0, so two pictures
      // compare equal wherever they look equal.
      std::fill_n(uPixels.begin() + static_cast<std::ptrdiff_t>(at), 3, 0);
    }
  }
  return uPixels;
}

const char* KindOf(const DecodedImage& picture) {
  return !picture.indexed ? ", RGBA" : picture.palette.size() > 16 ? ", indices from 100" : ", indexed";
}

TEST(ImportPictureTest, GivesBackTheBaseItsPictureWasDrawnFrom) {
  for (const RoundTrip& trip : RoundTrips()) {
    for (const int scale : {1, 3, 4, 16}) {
      ImportOptions options;
      options.base = trip.tiles;
      // The same drawing in three forms: colours only, indices that count, and indices that do
      // not.
      const DecodedImage pictures[] = {DecodedOf(DrawTileSet(trip.tiles, scale)),
                                       IndexedPictureOf(trip.tiles, scale),
                                       HighIndexPictureOf(trip.tiles, scale)};
      for (const DecodedImage& picture : pictures) {
        TileSet tiles = MarkedTileSet();
        ImportReport report;
        ASSERT_EQ(ImportPicture(picture, options, tiles, report), ImportResult::Imported)
            << trip.what << " at " << scale << KindOf(picture);
        // For the tiles with repeated colours, a picture without usable indices cannot tell 2 from
        // 5 or 11. Equal bytes are possible only because the base's own row is kept where it
        // already shows the same pixels.
        EXPECT_TRUE(SameTiles(tiles, trip.tiles)) << trip.what << " at " << scale << KindOf(picture);
        EXPECT_EQ(report.baseRowsChanged, 0) << trip.what << " at " << scale << KindOf(picture);
      }
    }
  }
}

TEST(ImportPictureTest, DrawsWhatItWasGivenWithoutABase) {
  for (const RoundTrip& trip : RoundTrips()) {
    for (const int scale : {1, 3, 4, 16}) {
      const DecodedImage drawn = DecodedOf(DrawTileSet(trip.tiles, scale));
      const DecodedImage pictures[] = {drawn, IndexedPictureOf(trip.tiles, scale),
                                       HighIndexPictureOf(trip.tiles, scale)};
      for (const DecodedImage& picture : pictures) {
        TileSet tiles{};
        ImportReport report;
        ASSERT_EQ(ImportPicture(picture, {}, tiles, report), ImportResult::Imported)
            << trip.what << " at " << scale << KindOf(picture);
        // Without a base, colours may get other entries and rows may be written the other way
        // round, so the result is drawn again and compared as a picture, not byte by byte.
        const DecodedImage again = DecodedOf(DrawTileSet(tiles, scale));
        EXPECT_TRUE(Visible(again) == Visible(drawn)) << trip.what << " at " << scale << KindOf(picture);
        // Only a picture whose indices count keeps colour 0, which it draws transparent.
        if (picture.indexed && picture.palette.size() == 16) {
          EXPECT_TRUE(again.uPixels == drawn.uPixels) << trip.what << " at " << scale;
          EXPECT_EQ(tiles.uPalette[0], trip.tiles.uPalette[0] & 0x77) << trip.what << " at " << scale;
          EXPECT_EQ(tiles.uPalette[1], trip.tiles.uPalette[1] & 0x07) << trip.what << " at " << scale;
        }
      }
    }
  }
}

TEST(ImportPictureTest, ChangesOnlyTheBytesOfAnEditedTile) {
  const TileSet font = LoadExample("font.sc4");
  ImportOptions options;
  options.base = font;
  const int scale = 3;
  // Tile 65, "A": line 0 all white, and line 3 (SC4 pattern 0x7C in colours 10 on 4) the other
  // way round.
  DecodedImage rgba = DecodedOf(DrawTileSet(font, scale));
  DecodedImage indexed = IndexedPictureOf(font, scale);
  // Entries 10 and 4 as colours, so the RGBA picture gets the same edit that the indexed one gets
  // by number below.
  const Rgba yellow = DrawnColour(PackLevels(6, 6, 1));
  const Rgba blue = DrawnColour(PackLevels(1, 1, 7));
  PaintRow(rgba, scale, 65, 0, {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite});
  PaintRow(rgba, scale, 65, 3, {yellow, blue, blue, blue, blue, blue, yellow, yellow});
  for (int x = 0; x < 8; ++x) {
    PaintIndex(indexed, scale, 8 + x, 32, 15);
    PaintIndex(indexed, scale, 8 + x, 35, x == 0 || x >= 6 ? 10 : 4);
  }
  for (const DecodedImage& picture : {rgba, indexed}) {
    TileSet tiles = MarkedTileSet();
    ImportReport report;
    ASSERT_EQ(ImportPicture(picture, options, tiles, report), ImportResult::Imported);
    // Starts from the untouched font, so a change to any byte outside the two edited rows fails
    // the comparison.
    TileSet expected = font;
    expected.uPatterns[RowOf(65, 0)] = 0x00;
    expected.uColours[RowOf(65, 0)] = 0xFF;
    // Pixels 0, 6 and 7 are yellow, which is 0x83 in colours 10 on 4. The pattern turns over while
    // the colour byte stays as the base has it; swapping the colours under the old pattern would
    // draw the same row but fail here.
    expected.uPatterns[RowOf(65, 3)] = ReverseBits(0x83);
    expected.uColours[RowOf(65, 3)] = SwapNibbles(0xA4);
    EXPECT_TRUE(SameTiles(tiles, expected)) << (picture.indexed ? "indexed" : "RGBA");
    EXPECT_EQ(report.baseRowsChanged, 2);
    EXPECT_EQ(report.transparencyRowsChanged, 0);
    EXPECT_EQ(report.changedTileCount, 1);
    EXPECT_EQ(report.changedTiles[0], 65);
  }
}

// A base of the MSX2's colours whose tiles 3 and 40 are black where clear and transparent where
// set, and the picture of it, at scale 1.
struct BaseAndPicture {
  TileSet base;
  DecodedImage picture;
};

BaseAndPicture BlackAndTransparent() {
  BaseAndPicture made{BaseOfMsx2Colours(), {}};
  for (const std::size_t tile : {std::size_t{3}, std::size_t{40}}) {
    // The high nibble is the colour of clear pixels, so 0x10 is black there and transparent where
    // the pattern is set. The patterns keep the mark 0x5A, which reads the same from both ends.
    std::fill_n(made.base.uColours.begin() + static_cast<std::ptrdiff_t>(tile * 8), 8, 0x10);
  }
  // Has to come after the colours are set, or the picture would not show the base it is returned
  // with.
  made.picture = DecodedOf(DrawTileSet(made.base, 1));
  return made;
}

// The picture's own pixels of a tile's line, from its left.
std::uint8_t* LinePixels(DecodedImage& image, int tile, int line, int x) {
  // Holds only for an RGBA picture at scale 1, 128 pixels of 4 bytes a line. The pointer leads
  // into the image's own buffer and is lost once that buffer is replaced.
  const int y = tile / 16 * 8 + line;
  return image.uPixels.data() + static_cast<std::size_t>(y * 128 + tile % 16 * 8 + x) * 4;
}

TEST(ImportPictureTest, CountsTheRowsChangedFromTheBaseAndThoseOnlyInTransparency) {
  BaseAndPicture made = BlackAndTransparent();
  // Pattern 0x5A: pixels 1, 3, 4 and 6 of each line are set (transparent), the others black.
  LinePixels(made.picture, 3, 2, 0)[3] = 0;    // black made transparent, its RGB kept
  LinePixels(made.picture, 40, 0, 1)[3] = 255; // transparent made opaque, in colour 0's black
  PaintRow(made.picture, 1, 3, 5, {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed}); // a real change
  ImportOptions options;
  options.base = made.base;
  TileSet tiles{};
  ImportReport report;
  ASSERT_EQ(ImportPicture(made.picture, options, tiles, report), ImportResult::Imported);
  EXPECT_EQ(report.baseRowsChanged, 3);
  EXPECT_EQ(report.transparencyRowsChanged, 2);
  EXPECT_EQ(report.changedTileCount, 2);
  EXPECT_EQ(report.changedTiles[0], 3);
  EXPECT_EQ(report.changedTiles[1], 40);

  // Opaque black is index 1 but transparent another colour: a change of colour too.
  made = BlackAndTransparent();
  // Taken after the new picture is assigned, because a pointer from before would belong to the old
  // buffer. The base in options is still right, since the helper makes the same tiles each time.
  std::uint8_t* pixel = LinePixels(made.picture, 3, 2, 0);
  pixel[0] = 255;
  pixel[3] = 0;
  ASSERT_EQ(ImportPicture(made.picture, options, tiles, report), ImportResult::Imported);
  EXPECT_EQ(report.baseRowsChanged, 1);
  EXPECT_EQ(report.transparencyRowsChanged, 0);
}

TEST(ImportPictureTest, ListsTheFirstTenTilesChangedAndCountsThemAll) {
  const TileSet base = BaseOfMsx2Colours();
  DecodedImage picture = DecodedOf(DrawTileSet(base, 2));
  // Tile 250 is painted first but must not be listed first: the list runs by tile number and stops
  // at ten, leaving 17 and 250 only in the count. Two lines in each of 12 tiles make 24 rows.
  for (const int tile : {250, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17}) {
    for (const int line : {1, 6}) {
      PaintRow(picture, 2, tile, line, {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite});
    }
  }
  ImportOptions options;
  options.base = base;
  TileSet tiles{};
  ImportReport report;
  ASSERT_EQ(ImportPicture(picture, options, tiles, report), ImportResult::Imported);
  EXPECT_EQ(report.baseRowsChanged, 24);
  EXPECT_EQ(report.changedTileCount, 12);
  EXPECT_EQ(report.changedTiles, (std::array<int, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The report still holds 24 from the import before, so zero here means that each import starts
  // its counts afresh.
  EXPECT_EQ(ImportPicture(picture, {}, tiles, report), ImportResult::Imported);
  EXPECT_EQ(report.baseRowsChanged, 0) << "no base, no change from it";
}

// A picture saved without tRNS has index 0 opaque: it takes an index of its colour where the
// palette has one, and else stays transparent, counted.
TEST(ImportPictureTest, TakesAnOpaquePixelOfIndexZeroByItsColour) {
  struct ZeroCase {
    const char* what;
    std::vector<Rgba> palette;
    bool withBase;
    std::uint8_t uColour; // of the tile rows painted nothing
    int opaqueZeroPixels;
  };
  const Rgba black = Opaque(0, 0, 0);
  const Rgba odd = Opaque(9, 200, 9);
  // Four of the 1024 cells are painted with index 2. The other 1020 are 4 pixels each at scale 2,
  // so 4080: the report counts picture pixels, not cells.
  const int unpainted = (128 * 8 - 4) * 4; // at scale 2
  // Index 0 moves only if another entry has its colour: black goes to 1 and gives 0x11, and with
  // the base white goes to 15 and gives 0xFF. With no such entry the row stays 0x00 and its pixels
  // are counted. An entry 0 that is itself transparent is not counted.
  const ZeroCase cases[] = {
      {"black, as colour 1", {black, black, kRed}, false, 0x11, 0},
      {"a colour of its own", {odd, black, kRed}, false, 0x00, unpainted},
      {"transparent through tRNS", {{9, 200, 9, 0}, black, kRed}, false, 0x00, 0},
      {"white, as the base's colour 15", {kWhite, black, kRed}, true, 0xFF, 0},
      {"with the base, a colour the base lacks", {odd, black, kRed}, true, 0x00, unpainted},
  };
  for (const ZeroCase& c : cases) {
    DecodedImage image = IndexedPicture(2, 1, c.palette);
    for (int x = 0; x < 4; ++x) {
      PaintIndex(image, 2, x, 0, 2);
    }
    ImportOptions options;
    if (c.withBase) {
      options.base = BaseOfMsx2Colours();
    }
    TileSet tiles{};
    ImportReport report;
    ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::Imported) << c.what;
    EXPECT_EQ(tiles.uColours[RowOf(1, 0)], c.uColour) << c.what;
    EXPECT_EQ(report.opaqueZeroPixels, c.opaqueZeroPixels) << c.what;
  }
}

} // namespace

namespace {

// --palette auto: the palette searched for, every row fitted to it, and the mean distance of
// its rows, which lies below that of --fit on the default palette.
TEST(ImportPictureTest, ChoosesItsOwnPaletteAndReportsTheMeanDistance) {
  const DecodedImage image = RgbaNoise(28);
  ImportOptions options;
  // Fit is left off: the changed rows expected below show that the automatic palette fits rows by
  // itself, where a clash would otherwise be refused.
  options.autoPalette = true;
  TileSet tiles{};
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::Imported);
  EXPECT_GT(report.rowsChanged, 0);
  EXPECT_EQ(report.opaqueCells, 128 * 128);
  EXPECT_NE(tiles.uPalette, kMsx2Bytes);
  options.autoPalette = false;
  options.fit = true;
  TileSet onDefault{};
  // A report of its own, since both mean distances are needed for the comparison at the end.
  ImportReport defaultReport;
  ASSERT_EQ(ImportPicture(image, options, onDefault, defaultReport), ImportResult::Imported);
  EXPECT_EQ(onDefault.uPalette, kMsx2Bytes);
  EXPECT_LT(MeanDistance(report), MeanDistance(defaultReport));
}

// An indexed picture whose indices would count is taken by its colours.
TEST(ImportPictureTest, TakesAnIndexedPictureByItsColoursForItsOwnPalette) {
  const DecodedImage image = IndexedNoise(28);
  ImportOptions options;
  options.autoPalette = true;
  TileSet tiles{};
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::Imported);
  // Index 0 is taken by its colour like any other, so no opaque pixel is left transparent and
  // counted.
  EXPECT_EQ(report.opaqueZeroPixels, 0);
  EXPECT_GT(report.rowsChanged, 0);
}

} // namespace
