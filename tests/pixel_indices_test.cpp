#include "picture/pixel_indices.h"

#include <gtest/gtest.h>

#include "import_pictures.h"

namespace {

struct IndexCase {
  const char* what;
  GridCell cell;
  std::uint8_t uIndex;
};

TEST(IndexCellsTest, GivesEachCellItsIndexInThePalette) {
  std::array<Levels, kPaletteColours> levels{};
  levels.fill(PackLevels(1, 2, 3));
  levels[0] = PackLevels(5, 5, 0);
  levels[1] = PackLevels(0, 0, 0);
  levels[3] = PackLevels(7, 0, 0);
  levels[9] = PackLevels(7, 0, 0);
  levels[5] = PackLevels(0, 7, 0);
  levels[15] = PackLevels(0, 0, 0);
  const ImportPalette palette = PaletteOfLevels(levels);
  const Rgba red = Opaque(255, 0, 0);
  const auto ofIndexZero = [](const Rgba& colour, Levels cellLevels, std::uint8_t uOwnIndex) {
    GridCell cell{colour, cellLevels, uOwnIndex};
    cell.indexZero = true;
    return cell;
  };
  const IndexCase cases[] = {
      {"transparent", {kClear, 0, kNoIndex}, 0},
      {"transparent, of an indexed picture", {{255, 0, 0, 0}, PackLevels(7, 0, 0), 9}, 0},
      {"the lowest index of its colour", {red, PackLevels(7, 0, 0), kNoIndex}, 3},
      {"black is index 1, not 15", {Opaque(0, 0, 0), PackLevels(0, 0, 0), kNoIndex}, 1},
      {"its own index", {red, PackLevels(7, 0, 0), 9}, 9},
      {"its own index 0, opaque, of a colour at 3", ofIndexZero(red, PackLevels(7, 0, 0), 0), 3},
      {"its own index 0, opaque, of the colour there only",
       ofIndexZero(Opaque(182, 182, 0), PackLevels(5, 5, 0), 0), 0},
      {"index 0 where the indices do not count, of a colour at 3",
       ofIndexZero(red, PackLevels(7, 0, 0), kNoIndex), 3},
      {"index 0 where the indices do not count, of no colour in the palette",
       ofIndexZero(Opaque(0, 0, 255), PackLevels(0, 0, 7), kNoIndex), 0},
      {"only entry 0's colour", {Opaque(182, 182, 0), PackLevels(5, 5, 0), kNoIndex}, kOffPalette},
      {"a colour the palette lacks", {Opaque(0, 0, 255), PackLevels(0, 0, 7), kNoIndex}, kOffPalette},
  };
  for (const IndexCase& c : cases) {
    PictureGrid grid;
    grid.scale = 1;
    grid.height = 8;
    grid.cells.assign(std::size_t{128} * 8, GridCell{});
    grid.cells[130] = c.cell;
    const std::vector<std::uint8_t> uIndices = IndexCells(grid, palette);
    ASSERT_EQ(uIndices.size(), grid.cells.size());
    EXPECT_EQ(uIndices[130], c.uIndex) << c.what;
    EXPECT_EQ(uIndices[129], 0) << c.what;
  }
}

} // namespace
