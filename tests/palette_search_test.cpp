#include "picture/palette_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "import_pictures.h"
#include "picture/colour_distance.h"
#include "picture/import_palette.h"

namespace {

GridCell CellOf(const Rgba& colour) {
  return {colour, colour.alpha == 0 ? Levels{0} : LevelsOf(colour), kNoIndex};
}

// A grid of one row of `cells` a line, 8 cells a row.
PictureGrid GridOf(const std::vector<std::vector<Rgba>>& lines) {
  PictureGrid grid;
  grid.scale = 1;
  grid.width = static_cast<int>(lines[0].size());
  grid.height = static_cast<int>(lines.size());
  for (const auto& line : lines) {
    for (const Rgba& colour : line) {
      grid.cells.push_back(CellOf(colour));
    }
  }
  return grid;
}

Rgba Msx(int red, int green, int blue) { return DrawnColour(PackLevels(red, green, blue)); }

// Random opaque colours, the same for the same seed.
class NoiseColours {
public:
  explicit NoiseColours(unsigned seed) : random_(seed) {}

  Rgba Next() {
    const auto channel = [this] { return static_cast<std::uint8_t>(random_() & 0xFFu); };
    const std::uint8_t uRed = channel();
    const std::uint8_t uGreen = channel();
    return Opaque(uRed, uGreen, channel());
  }

private:
  std::mt19937 random_;
};

bool Holds(const PaletteChoice& choice, const Rgba& colour) {
  return std::find(choice.levels.begin() + 1, choice.levels.end(), LevelsOf(colour)) != choice.levels.end();
}

TEST(PaletteSearchTest, ShowsAPictureOfFifteenColoursExactly) {
  // Fifteen MSX colours, two a row, 24 rows of 8: every colour is an entry.
  std::vector<Rgba> colours;
  colours.reserve(15);
  for (int i = 0; i < 15; ++i) {
    colours.push_back(Msx(i % 8, i / 8 * 5, (i * 3) % 8));
  }
  std::vector<std::vector<Rgba>> lines;
  for (int line = 0; line < 24; ++line) {
    const Rgba first = colours[static_cast<std::size_t>(line % 15)];
    const Rgba second = colours[static_cast<std::size_t>((line * 7 + 3) % 15)];
    lines.push_back({first, second, first, first, second, second, first, second});
  }
  const PictureGrid grid = GridOf(lines);
  const PaletteChoice choice = SearchPalette(grid);
  EXPECT_EQ(choice.distance, 0);
  EXPECT_EQ(choice.levels[0], 0);
  for (const Rgba& colour : colours) {
    EXPECT_TRUE(Holds(choice, colour))
        << int{colour.red} << " " << int{colour.green} << " " << int{colour.blue};
  }
}

TEST(PaletteSearchTest, TakesTheNearestColourForTheThirdOfARow) {
  // Black and white, and a white just off an MSX colour that the row cannot hold as a third:
  // the best is black and white, the odd one shown white.
  const Rgba black = Msx(0, 0, 0);
  const Rgba white = Msx(7, 7, 7);
  const Rgba offWhite = Opaque(240, 246, 250);
  const PictureGrid grid = GridOf({{black, black, black, black, white, white, white, offWhite}});
  const PaletteChoice choice = SearchPalette(grid);
  EXPECT_TRUE(Holds(choice, black));
  EXPECT_TRUE(Holds(choice, white));
  EXPECT_DOUBLE_EQ(choice.distance, Ciede2000(LabOf(offWhite), LabOf(white)));
}

TEST(PaletteSearchTest, LeavesTransparentCellsAtIndexZero) {
  // A row of transparent cells and one colour costs nothing: index 0 and the colour's entry.
  const Rgba red = Msx(7, 1, 1);
  const PictureGrid grid = GridOf({{kClear, red, kClear, red, red, kClear, kClear, kClear},
                                   {kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear}});
  const PaletteChoice choice = SearchPalette(grid);
  EXPECT_EQ(choice.distance, 0);
  EXPECT_TRUE(Holds(choice, red));
  EXPECT_EQ(PaletteDistance(GridOf({{kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear}}),
                            choice.levels),
            0);
}

TEST(PaletteSearchTest, IsNeverWorseThanItsStartOrTheDefaultPalette) {
  // Noise of every colour and smooth ramps, as photographs hold: far more than 15 colours.
  NoiseColours noise(28);
  struct Case {
    const char* what;
    std::function<Rgba(int x, int y)> colour;
  };
  const Case cases[] = {
      {"noise", [&](int, int) { return noise.Next(); }},
      {"ramps",
       [](int x, int y) {
         return Opaque(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                       static_cast<std::uint8_t>((x + y) * 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<Rgba>> lines(64, std::vector<Rgba>(64));
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c.colour(x, y);
      }
    }
    const PictureGrid grid = GridOf(lines);
    const PaletteChoice choice = SearchPalette(grid);
    EXPECT_LE(choice.distance, choice.startDistance);
    EXPECT_NEAR(PaletteDistance(grid, choice.levels), choice.distance, 1e-6 * choice.distance);
    EXPECT_LT(choice.distance, PaletteDistance(grid, kMsx2DefaultLevels));
    EXPECT_EQ(choice.levels[0], 0);
  }
}

// Colours kept for a sprite sheet stay at entries 1 onwards as given, whatever the picture,
// and the search still shows the picture with the rest; kept whole, the palette is theirs.
TEST(PaletteSearchTest, KeepsTheColoursGivenAsTheyAre) {
  NoiseColours noise(5);
  std::vector<std::vector<Rgba>> lines(32, std::vector<Rgba>(32));
  for (auto& line : lines) {
    std::generate(line.begin(), line.end(), [&noise] { return noise.Next(); });
  }
  const PictureGrid grid = GridOf(lines);
  const std::vector<Levels> kept = {PackLevels(7, 0, 7), PackLevels(0, 7, 0), PackLevels(1, 1, 1)};
  const PaletteChoice choice = SearchPalette(grid, kept);
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), choice.levels.begin() + 1));
  EXPECT_LE(choice.distance, choice.startDistance);
  EXPECT_LT(choice.distance, PaletteDistance(grid, kMsx2DefaultLevels));
  std::vector<Levels> all;
  for (int i = 1; i < 16; ++i) {
    all.push_back(PackLevels(i % 8, i / 8, 2));
  }
  const PaletteChoice whole = SearchPalette(grid, all);
  EXPECT_TRUE(std::equal(all.begin(), all.end(), whole.levels.begin() + 1));
}

} // namespace
