/*
 * Feeds hand-built pictures to the grid reader and checks the result code, the report and the
 * cells it leaves. Each accepted picture shrinks to one cell per square of scale by scale pixels.
 * The refusal tests depend on the order of the checks: size first, then the number of pixel bytes,
 * then the pixels line by line. Most cases put the odd pixel away from its square's first one, so
 * that a reader looking only at first pixels would fail them. The last test runs the map reader
 * over two nearly equal pictures and compares the cells.
 */
#include "picture/picture_grid.h"

#include <climits>
#include <gtest/gtest.h>

#include "import_pictures.h"
#include "picture/colour_levels.h"

namespace {

ImportOptions WithFit(bool fit) {
  ImportOptions options;
  options.fit = fit;
  return options;
}

// Sets the size and leaves the pixels empty, so sizes up to INT_MAX can be tried without
// allocating anything.
DecodedImage OfSize(int width, int height) {
  DecodedImage image;
  image.width = width;
  image.height = height;
  return image;
}

TEST(ReadPictureGridTest, TakesOnlyTheSizesOfATileSetsPicture) {
  struct SizeCase {
    int width;
    int height;
    int scale; // 0 where refused
  };
  // An accepted width is 128 times a scale of 1 to 16, and the height is 1 to 16 whole tiles at
  // that scale. So 384 x 24 is scale 3 with one row of tiles, while 384 x 36 would be one and a
  // half. 2176 is 17 times 128, one scale too many, and 128 x 136 is 17 rows of tiles.
  const SizeCase cases[] = {
      {128, 8, 1},   {128, 128, 1},         {384, 24, 3},    {384, 384, 3}, {2048, 128, 16}, {2048, 2048, 16},
      {127, 8, 0},   {129, 8, 0},           {128, 7, 0},     {128, 12, 0},  {256, 8, 0},     {384, 36, 0},
      {128, 136, 0}, {2048, 2176, 0},       {2176, 136, 0},  {0, 8, 0},     {128, 0, 0},     {-128, 8, 0},
      {128, -8, 0},  {INT_MAX, INT_MAX, 0}, {INT_MIN, 8, 0},
  };
  for (const SizeCase& c : cases) {
    DecodedImage image = OfSize(c.width, c.height);
    // Only the accepted sizes get pixels. The refused ones have none and must still give
    // WrongSize, not PixelsMissing, which holds the size check before the pixel count. The second
    // argument is in rows of tiles: 384 x 24 at scale 3 gives 24 / 24 = 1.
    if (c.scale != 0) {
      image = RgbaPicture(c.scale, c.height / (8 * c.scale));
    }
    PictureGrid grid;
    ImportReport report;
    const ImportResult result = ReadPictureGrid(image, {}, grid, report);
    EXPECT_EQ(result, c.scale != 0 ? ImportResult::Imported : ImportResult::WrongSize)
        << c.width << " x " << c.height;
    // The report carries the picture's size on refusal too, negative values included.
    EXPECT_EQ(report.width, c.width);
    EXPECT_EQ(report.height, c.height);
    if (c.scale != 0) {
      EXPECT_EQ(grid.scale, c.scale);
      EXPECT_EQ(grid.height, c.height / c.scale);
      EXPECT_EQ(grid.cells.size(), static_cast<std::size_t>(128 * c.height / c.scale));
    }
  }
}

TEST(ReadPictureGridTest, RefusesPixelsThatDoNotFillTheSize) {
  DecodedImage rgba = RgbaPicture(1, 1);
  rgba.uPixels.pop_back();
  DecodedImage indexed = IndexedPicture(1, 1, {kClear});
  // An indexed picture has one byte a pixel, so 128 x 8 needs 1024. Giving it the 4096 bytes of an
  // RGBA picture shows that too many bytes are refused as well as too few.
  indexed.uPixels.resize(std::size_t{128} * 8 * 4);
  // A valid size at scale 2, not marked as indexed, hence 256 * 16 * 4 = 16384 bytes expected.
  const DecodedImage empty = OfSize(256, 16);
  const struct {
    const DecodedImage* image;
    std::size_t found;
    std::size_t needed;
  } cases[] = {{&rgba, 4095, 4096}, {&indexed, 4096, 1024}, {&empty, 0, 16384}};
  for (const auto& c : cases) {
    PictureGrid grid;
    ImportReport report;
    EXPECT_EQ(ReadPictureGrid(*c.image, {}, grid, report), ImportResult::PixelsMissing);
    EXPECT_EQ(report.pixelBytes, c.found);
    EXPECT_EQ(report.expectedBytes, c.needed);
  }
}

struct PixelCase {
  const char* what;
  bool fit;
  Rgba topLeft; // of the square at (2, 0) of a picture at scale 2
  // Painted over the last pixel of the square, so the other three pixels keep topLeft.
  Rgba other;   // its pixel (3, 1)
  ImportResult result;
};

TEST(ReadPictureGridTest, WantsEverySquareOneColourAndEveryAlphaWhole) {
  // Without fit, pixels match when their three levels match, not their bytes: (255, 0, 19) and
  // (237, 18, 36) are both levels 7, 0, 1. The limits are tried from both sides, 237 against 236
  // for levels 7 and 6, 18 against 19 for levels 0 and 1. With fit, alpha is first cut to
  // transparent or opaque between 127 and 128, and the squares are compared after that.
  const PixelCase cases[] = {
      {"the same colour", false, Opaque(255, 0, 0), Opaque(255, 0, 0), ImportResult::Imported},
      {"the same levels", false, Opaque(255, 0, 19), Opaque(237, 18, 36), ImportResult::Imported},
      {"red level 7 and 6", false, Opaque(255, 0, 0), Opaque(236, 0, 0), ImportResult::NotUniform},
      {"blue level 0 and 1", false, Opaque(0, 0, 18), Opaque(0, 0, 19), ImportResult::NotUniform},
      {"transparent, whatever the RGB", false, {255, 0, 0, 0}, {0, 9, 255, 0}, ImportResult::Imported},
      {"transparent and opaque black", false, kClear, Opaque(0, 0, 0), ImportResult::NotUniform},
      {"alpha 254", false, Opaque(0, 0, 0), {0, 0, 0, 254}, ImportResult::PartialAlpha},
      {"alpha 1", false, kClear, {0, 0, 0, 1}, ImportResult::PartialAlpha},
      {"with --fit, alpha 127 is transparent", true, kClear, {50, 0, 0, 127}, ImportResult::Imported},
      {"with --fit, alpha 128 is opaque", true, Opaque(50, 0, 0), {50, 0, 0, 128}, ImportResult::Imported},
      {"with --fit, alpha 127 and 128 differ",
       true,
       {50, 0, 0, 127},
       {50, 0, 0, 128},
       ImportResult::NotUniform},
  };
  for (const PixelCase& c : cases) {
    DecodedImage image = RgbaPicture(2, 1);
    // Cell (1, 0) at scale 2 covers pixels (2, 0) to (3, 1).
    PaintCell(image, 2, 1, 0, c.topLeft);
    PaintPixel(image, 3, 1, c.other);
    PictureGrid grid;
    ImportReport report;
    EXPECT_EQ(ReadPictureGrid(image, WithFit(c.fit), grid, report), c.result) << c.what;
    if (c.result != ImportResult::Imported) {
      EXPECT_EQ(report.pixel.x, 3) << c.what;
      EXPECT_EQ(report.pixel.y, 1) << c.what;
    }
    if (c.result == ImportResult::NotUniform) {
      // The square is named by its top left pixel in the picture, not by its cell number: cell 1
      // gives x 2.
      EXPECT_EQ(report.square.x, 2) << c.what;
      EXPECT_EQ(report.square.y, 0) << c.what;
    }
    if (c.result == ImportResult::PartialAlpha) {
      EXPECT_EQ(report.colour.alpha, c.other.alpha) << c.what;
    }
  }
}

TEST(ReadPictureGridTest, NamesTheFirstPixelReadingRowByRow) {
  DecodedImage image = RgbaPicture(4, 2);
  PaintPixel(image, 1, 2, Opaque(9, 9, 9));   // square (0, 0), line 2
  PaintPixel(image, 123, 1, Opaque(9, 9, 9)); // square (120, 0), line 1
  PaintPixel(image, 500, 0, {0, 0, 0, 99});   // a square's first pixel, line 0
  PictureGrid grid;
  ImportReport report;
  EXPECT_EQ(ReadPictureGrid(image, {}, grid, report), ImportResult::PartialAlpha);
  EXPECT_EQ(report.pixel.x, 500);
  PaintPixel(image, 500, 0, kClear);
  EXPECT_EQ(ReadPictureGrid(image, {}, grid, report), ImportResult::NotUniform);
  EXPECT_EQ(report.pixel.x, 123);
  EXPECT_EQ(report.pixel.y, 1);
  EXPECT_EQ(report.square.x, 120);
  EXPECT_EQ(report.square.y, 0);
}

// The indices count where every one is below 16 and no palette is given; else a pixel is its
// colour, as in an RGBA picture.
TEST(ReadPictureGridTest, TakesAnIndexedPixelByItsIndexWhereTheIndicesCount) {
  const std::vector<Rgba> palette = {kClear, Opaque(255, 0, 0), Opaque(255, 0, 0), {0, 0, 0, 77}};
  std::vector<Rgba> large(256, Opaque(255, 0, 0));
  large[17] = Opaque(0, 0, 255);
  // Only the presence of a base or a palette matters here: either one makes the reader go by
  // colour, so indices 1 and 2, both red, then agree.
  ImportOptions withBase;
  withBase.base = TileSet{};
  ImportOptions withPalette;
  withPalette.palette = std::array<std::uint8_t, kPaletteSize>{};
  struct IndexCase {
    const char* what;
    std::vector<Rgba> palette;
    ImportOptions options;
    ImportResult result;
    std::uint8_t uIndex; // at pixel (5, 6) of a picture at scale 3, in the square painted index 1
    bool ownIndices;
  };
  // A single index of 16 or more turns the whole picture to colours, and index 17 fails there only
  // because its entry is blue. Where the indices count, 1 and 2 differ in spite of their equal
  // colour.
  const IndexCase cases[] = {
      {"one index", palette, {}, ImportResult::Imported, 1, true},
      {"two indices of one colour", palette, {}, ImportResult::NotUniform, 2, true},
      {"two indices of one colour, with a base", palette, withBase, ImportResult::Imported, 2, false},
      {"two indices of one colour, with a palette", palette, withPalette, ImportResult::Imported, 2, false},
      {"an entry of partial alpha", palette, {}, ImportResult::PartialAlpha, 3, true},
      {"an index past the palette", palette, {}, ImportResult::IndexNotInPalette, 4, true},
      {"index 16, of the square's colour", large, {}, ImportResult::Imported, 16, false},
      {"index 255, of the square's colour", large, {}, ImportResult::Imported, 255, false},
      {"index 17, of another colour", large, {}, ImportResult::NotUniform, 17, false},
      {"no palette at all", {}, {}, ImportResult::IndexNotInPalette, 0, true},
  };
  for (const IndexCase& c : cases) {
    DecodedImage image = IndexedPicture(3, 1, c.palette);
    if (!c.palette.empty()) {
      // Paints cell (1, 2), pixels (3, 6) to (5, 8). Without a palette nothing is painted, so
      // every pixel keeps index 0 and the first failure is at (0, 0).
      PaintIndex(image, 3, 1, 2, 1);
    }
    image.uPixels[static_cast<std::size_t>(image.width) * 6 + 5] = c.uIndex;
    PictureGrid grid;
    ImportReport report;
    EXPECT_EQ(ReadPictureGrid(image, c.options, grid, report), c.result) << c.what;
    // The flag is checked after refusals too, so it must be set before the pixels are judged.
    EXPECT_EQ(grid.ownIndices, c.ownIndices) << c.what;
    if (c.result == ImportResult::Imported) {
      EXPECT_EQ(grid.cells[2 * 128 + 1].uOwnIndex, c.ownIndices ? 1 : kNoIndex) << c.what;
    }
    if (c.result == ImportResult::IndexNotInPalette) {
      EXPECT_EQ(report.index, c.uIndex) << c.what;
      EXPECT_EQ(report.paletteEntries, static_cast<int>(c.palette.size())) << c.what;
      const int x = c.palette.empty() ? 0 : 5;
      EXPECT_EQ(report.pixel.x, x) << c.what;
      EXPECT_EQ(report.pixel.y, c.palette.empty() ? 0 : 6) << c.what;
    }
  }
}

TEST(ReadPictureGridTest, KeepsEachSquaresFirstPixel) {
  DecodedImage image = IndexedPicture(3, 2, {kClear, {1, 2, 3, 255}, {200, 100, 50, 200}});
  PaintIndex(image, 3, 127, 15, 1);
  PaintIndex(image, 3, 4, 9, 2);
  PictureGrid grid;
  ImportReport report;
  ASSERT_EQ(ReadPictureGrid(image, WithFit(true), grid, report), ImportResult::Imported);
  const GridCell& last = grid.cells[15 * 128 + 127];
  EXPECT_EQ(last.colour, (Rgba{1, 2, 3, 255}));
  // The cell keeps the exact colour next to its rounded levels: 1, 2, 3 all round to level 0.
  EXPECT_EQ(last.levels, PackLevels(0, 0, 0));
  EXPECT_EQ(last.uOwnIndex, 1);
  const GridCell& partial = grid.cells[9 * 128 + 4];
  EXPECT_EQ(partial.colour, (Rgba{200, 100, 50, 255})) << "alpha 200 is opaque with --fit";
  // 200 * 7 / 255 is about 5.5 but just below it, so red gives 5; green 100 gives 3 and blue 50
  // gives 1.
  EXPECT_EQ(partial.levels, PackLevels(5, 3, 1));
  EXPECT_EQ(partial.uOwnIndex, 2);
  EXPECT_EQ(grid.cells[0].colour.alpha, 0);
  EXPECT_EQ(grid.cells[0].uOwnIndex, 0);

  DecodedImage rgba = RgbaPicture(2, 1);
  PaintCell(rgba, 2, 3, 7, Opaque(255, 0, 19));
  PaintPixel(rgba, 7, 15, Opaque(237, 18, 36));
  ASSERT_EQ(ReadPictureGrid(rgba, {}, grid, report), ImportResult::Imported);
  // Both colours in this square have levels 7, 0, 1, so it is accepted, and the cell holds the
  // first pixel's bytes. The grid is reused from the larger indexed picture, so the own index must
  // be overwritten as well.
  EXPECT_EQ(grid.cells[7 * 128 + 3].colour, Opaque(255, 0, 19));
  EXPECT_EQ(grid.cells[7 * 128 + 3].uOwnIndex, kNoIndex);
}

// A picture whose squares are each the same bytes is read a square at a time, any other pixel
// by pixel: both readings give the same cells, here of a map picture of 3 x 2 tiles at scale 2
// (so 24 cells across, not 128) whose squares are of every colour, one transparent square
// holding another RGB in one pixel.
TEST(ReadPictureGridTest, ReadsTheSameCellsWhicheverWayItReadsThePicture) {
  DecodedImage image;
  image.width = 48;
  image.height = 32;
  image.uPixels.resize(std::size_t{48} * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      // The cell number equals its index in the grid, which lets the loop at the end work out each
      // expected colour from i alone. Every fifth cell is transparent, starting with cell 0.
      const int cell = y / 2 * 24 + x / 2;
      const auto value = static_cast<std::uint8_t>(cell * 37);
      const std::uint8_t uAlpha = cell % 5 == 0 ? 0 : 255;
      PaintPixel(image, x, y, {value, static_cast<std::uint8_t>(255 - value), 7, uAlpha});
    }
  }
  PictureGrid squares;
  ImportReport report;
  ASSERT_EQ(ReadMapGrid(image, {}, 2, 3, squares, report), ImportResult::Imported);
  // The last pixel of cell 0, which is transparent. Its bytes now differ from the rest of the
  // square, but the square still counts as one colour, and the cell must keep the first pixel's
  // RGB, not 9, 9, 9.
  PaintPixel(image, 1, 1, {9, 9, 9, 0});
  PictureGrid pixels;
  ASSERT_EQ(ReadMapGrid(image, {}, 2, 3, pixels, report), ImportResult::Imported);
  ASSERT_EQ(squares.cells.size(), std::size_t{24} * 16);
  ASSERT_EQ(pixels.cells.size(), squares.cells.size());
  for (std::size_t i = 0; i < squares.cells.size() && i < pixels.cells.size(); ++i) {
    const auto value = static_cast<std::uint8_t>(i * 37);
    const std::uint8_t uAlpha = i % 5 == 0 ? 0 : 255;
    const Rgba colour{value, static_cast<std::uint8_t>(255 - value), 7, uAlpha};
    EXPECT_EQ(squares.cells[i].colour, colour) << i;
    EXPECT_EQ(pixels.cells[i].colour, colour) << i;
    EXPECT_EQ(squares.cells[i].levels, pixels.cells[i].levels) << i;
    EXPECT_EQ(squares.cells[i].levels, colour.alpha == 0 ? 0 : LevelsOf(colour)) << i;
  }
}

} // namespace
