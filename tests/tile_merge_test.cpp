#include "names/tile_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/colour_distance.h"

namespace {

constexpr std::size_t kTileRows = 8;

// Colour 2 in the map's palette: every cell a tile solid 1 but for `odd` pixels of index 2
// at the start of line 0, given cell by cell.
MapPicture MapOf(int width, int height, const std::vector<int>& odd) {
  MapPicture map;
  map.width = width;
  map.height = height;
  map.palette = PaletteOfLevels(kMsx2DefaultLevels);
  for (const int count : odd) {
    for (std::size_t line = 0; line < kTileRows; ++line) {
      RowIndices row{};
      row.fill(1);
      for (int x = 0; line == 0 && x < count; ++x) {
        row[static_cast<std::size_t>(x)] = 2;
      }
      map.rows.push_back(row);
    }
  }
  return map;
}

double Distance(const MapPicture& map, int first, int second) {
  const auto colour = [&](int index) {
    return LabOf(DrawnColour(map.palette.levels[static_cast<std::size_t>(index)]));
  };
  return Ciede2000(colour(first), colour(second));
}

// The summed distance between the pixels of two maps of the same cells.
double DistanceBetween(const MapPicture& before, const MapPicture& after) {
  double sum = 0;
  for (std::size_t row = 0; row < before.rows.size(); ++row) {
    for (std::size_t x = 0; x < 8; ++x) {
      const int first = before.rows[row][x];
      const int second = after.rows[row][x];
      sum += first == second ? 0 : Distance(before, first, second);
    }
  }
  return sum;
}

TEST(TileMergeTest, LeavesAMapThatFitsAsItIs) {
  MapPicture map = MapOf(3, 1, {0, 1, 2});
  const MapPicture before = map;
  MergeReport report;
  ASSERT_EQ(MergeTiles(map, 1, 3, report), MergeResult::Merged);
  EXPECT_EQ(map.rows, before.rows);
  EXPECT_EQ(report.before[0], 3);
  EXPECT_EQ(report.after[0], 3);
  EXPECT_EQ(report.meanBefore[0], report.meanAfter[0]);
}

TEST(TileMergeTest, MergesTheTwoTilesThatAddTheLeastDistance) {
  // Tiles of 0, 1 and 5 odd pixels, used by 2, 1 and 1 cells: merging the first two shows the
  // one cell of 1 odd pixel as the plain tile, which adds one pixel's distance between 1 and 2
  // and is less than any other merge.
  MapPicture map = MapOf(4, 1, {0, 0, 1, 5});
  const MapPicture before = map;
  MergeReport report;
  ASSERT_EQ(MergeTiles(map, 1, 2, report), MergeResult::Merged);
  const MapPicture expected = MapOf(4, 1, {0, 0, 0, 5});
  EXPECT_EQ(map.rows, expected.rows);
  EXPECT_EQ(report.before[0], 3);
  EXPECT_EQ(report.after[0], 2);
  // Without a drawing the rows as they stood are the drawing.
  EXPECT_EQ(report.meanBefore[0], 0);
  EXPECT_DOUBLE_EQ(report.meanAfter[0], Distance(before, 1, 2) / (4 * 64));
}

// The colours of the map's rows as its drawing.
std::vector<Rgba> DrawingOf(const MapPicture& map) {
  std::vector<Rgba> drawn;
  for (const RowIndices& row : map.rows) {
    for (const std::uint8_t uIndex : row) {
      drawn.push_back(uIndex == 0 ? Rgba{} : DrawnColour(map.palette.levels[uIndex]));
    }
  }
  return drawn;
}

TEST(TileMergeTest, TellsHowFarTheMergeTookThePixelsFromTheDrawing) {
  // The merge of the cheapest pair shows cell 2's odd pixel as 1, and it is drawn as 1: the
  // merge brings the map back to its drawing, whatever the tiles' distance between them.
  MapPicture map = MapOf(4, 1, {0, 0, 1, 5});
  const MapPicture merged = MapOf(4, 1, {0, 0, 0, 5});
  map.drawn = DrawingOf(merged);
  map.drawn[2 * 64 + 8] = Rgba{}; // and a transparent pixel the rows show opaque
  MergeReport report;
  ASSERT_EQ(MergeTiles(map, 1, 2, report), MergeResult::Merged);
  EXPECT_EQ(map.rows, merged.rows);
  // 255 opaque pixels in the drawing; the transparent one costs 1000 before and after.
  EXPECT_DOUBLE_EQ(report.meanBefore[0], (Distance(map, 1, 2) + 1000) / 255);
  EXPECT_DOUBLE_EQ(report.meanAfter[0], 1000.0 / 255);
}

TEST(TileMergeTest, ShowsAMergedTileAsTheBestForAllItsCells) {
  // Two cells of 5 odd pixels outweigh one of none: the merged tile keeps the 5.
  MapPicture map = MapOf(3, 1, {5, 0, 5});
  MergeReport report;
  ASSERT_EQ(MergeTiles(map, 1, 1, report), MergeResult::Merged);
  EXPECT_EQ(map.rows, MapOf(3, 1, {5, 5, 5}).rows);
}

TEST(TileMergeTest, AddsWhatTheScreenChangesByAndMergesEachThirdOnItsOwn) {
  // A screen of 32 x 24 cells, each third of 9 tiles: cells of 0 to 8 odd pixels.
  std::vector<int> odd;
  odd.reserve(std::size_t{32} * 24);
  for (int cell = 0; cell < 32 * 24; ++cell) {
    odd.push_back((cell * 5 + cell / 256) % 9);
  }
  MapPicture map = MapOf(32, 24, odd);
  const MapPicture before = map;
  MergeReport report;
  ASSERT_EQ(MergeTiles(map, 3, 4, report), MergeResult::Merged);
  double added = 0;
  for (std::size_t bank = 0; bank < 3; ++bank) {
    EXPECT_EQ(report.before[bank], 9);
    EXPECT_EQ(report.after[bank], 4);
    added += (report.meanAfter[bank] - report.meanBefore[bank]) * 256 * 64;
  }
  EXPECT_NEAR(added, DistanceBetween(before, map), 1e-9 * added);
  // Each third alone, as one bank of its own, merges alike.
  for (int third = 0; third < 3; ++third) {
    MapPicture alone = before;
    alone.height = 8;
    const std::ptrdiff_t third8 = std::ptrdiff_t{256} * 8 * third;
    alone.rows.assign(before.rows.begin() + third8, before.rows.begin() + third8 + std::ptrdiff_t{256} * 8);
    ASSERT_EQ(MergeTiles(alone, 1, 4, report), MergeResult::Merged);
    EXPECT_TRUE(std::equal(alone.rows.begin(), alone.rows.end(), map.rows.begin() + third8));
  }
}

TEST(TileMergeTest, RefusesWhatItCannotMerge) {
  MapPicture small = MapOf(2, 1, {0, 1});
  MergeReport report;
  EXPECT_EQ(MergeTiles(small, 3, 1, report), MergeResult::NotAScreen);
  // 1025 tiles, each its own pattern of index 2 in the first two lines.
  MapPicture many = MapOf(1025, 1, std::vector<int>(1025, 0));
  for (std::size_t cell = 0; cell < 1025; ++cell) {
    for (std::size_t bit = 0; bit < 11; ++bit) {
      many.rows[cell * kTileRows + bit / 8][bit % 8] = ((cell >> bit) & 1u) != 0 ? 2 : 1;
    }
  }
  const MapPicture before = many;
  EXPECT_EQ(MergeTiles(many, 1, 256, report), MergeResult::TooManyTiles);
  EXPECT_EQ(report.before[0], 1025);
  EXPECT_EQ(many.rows, before.rows);
}

} // namespace
