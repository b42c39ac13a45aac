#include "picture/row_fit.h"

#include <gtest/gtest.h>

#include "import_pictures.h"

namespace {

// Index i has the levels (i mod 8, i div 8 x 7, 0); 3 and 8 are one colour, and so are 5 and 7.
ImportPalette TestPalette() {
  std::array<Levels, kPaletteColours> levels{};
  for (int i = 0; i < kPaletteColours; ++i) {
    levels[static_cast<std::size_t>(i)] = PackLevels(i % 8, i / 8 * 7, 0);
  }
  levels[8] = levels[3];
  levels[7] = levels[5];
  levels[15] = PackLevels(7, 7, 7);
  levels[14] = PackLevels(6, 7, 7);
  levels[1] = PackLevels(0, 0, 0);
  return PaletteOfLevels(levels);
}

GridCell CellOf(const Rgba& colour) { return {colour, LevelsOf(colour), kNoIndex}; }

GridCell Drawn(const ImportPalette& palette, int index) {
  return CellOf(DrawnColour(palette.levels[static_cast<std::size_t>(index)]));
}

struct FitCase {
  const char* what;
  std::array<GridCell, kRowPixels> cells;
  RowIndices indices;
};

TEST(FitRowTest, TakesThePairThatCostsLeast) {
  const ImportPalette p = TestPalette();
  const GridCell clear = CellOf(kClear);
  const GridCell white = Drawn(p, 15);
  const GridCell black = Drawn(p, 1);
  const GridCell nearWhite = Drawn(p, 14);
  const GridCell red = CellOf(Opaque(185, 0, 0)); // index 5 is drawn 182, 0, 0 and 6 219, 0, 0
  const FitCase cases[] = {
      {"all transparent", {clear, clear, clear, clear, clear, clear, clear, clear}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"transparent and one colour",
       {clear, white, clear, white, white, clear, clear, white},
       {0, 15, 0, 15, 15, 0, 0, 15}},
      {"one colour alone is the pair of it twice",
       {white, white, white, white, white, white, white, white},
       {15, 15, 15, 15, 15, 15, 15, 15}},
      {"a transparent pixel costs 1000 away from index 0",
       {clear, black, white, white, white, white, white, white},
       {0, 15, 15, 15, 15, 15, 15, 15}},
      {"the odd colour goes to the nearer",
       {white, black, white, black, nearWhite, white, black, white},
       {15, 1, 15, 1, 15, 15, 1, 15}},
      {"ties go to the lower first index",
       {Drawn(p, 3), Drawn(p, 8), Drawn(p, 10), Drawn(p, 3), Drawn(p, 10), Drawn(p, 10), Drawn(p, 8),
        Drawn(p, 3)},
       {3, 3, 10, 3, 10, 10, 3, 3}},
      {"then to the lower second",
       {Drawn(p, 2), Drawn(p, 5), Drawn(p, 7), Drawn(p, 2), Drawn(p, 2), Drawn(p, 7), Drawn(p, 5),
        Drawn(p, 2)},
       {2, 5, 5, 2, 2, 5, 5, 2}},
      {"a colour of no index goes to the nearest",
       {red, white, white, white, white, white, white, white},
       {5, 15, 15, 15, 15, 15, 15, 15}},
  };
  const PaletteLabs labs = LabsOf(p);
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitRow(c.cells.data(), labs), c.indices) << c.what;
  }
}

TEST(LabsOfTest, TakesEachColourAsThePreviewDrawsIt) {
  const PaletteLabs labs = LabsOf(TestPalette());
  EXPECT_NEAR(labs[15].lightness, 100, 0.001);
  EXPECT_NEAR(labs[1].lightness, 0, 0.001);
  const Lab red = LabOf(Opaque(182, 0, 0));
  EXPECT_NEAR(labs[5].lightness, red.lightness, 1e-9);
  EXPECT_NEAR(labs[5].a, red.a, 1e-9);
}

} // namespace
