#include "names/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The first pattern or colour row of a tile.
constexpr std::size_t Row(std::size_t tile) { return tile * 8; }

// The cell at `column`, `row` of a screen, 32 across.
constexpr std::size_t Cell(std::size_t column, std::size_t row) { return row * 32 + column; }

// A map whose cells are each one solid index, given row by row.
MapPicture SolidMap(int width, int height, const std::vector<int>& indices) {
  MapPicture map;
  map.width = width;
  map.height = height;
  map.palette = PaletteOfLevels(kMsx2DefaultLevels);
  for (const int index : indices) {
    RowIndices row{};
    row.fill(static_cast<std::uint8_t>(index));
    map.rows.insert(map.rows.end(), 8, row);
  }
  return map;
}

// A tile set whose tile `tile` is solid `index` (pattern 0xFF, set colour `index`), all else 0.
TileSet WithSolid(TileSet tiles, std::size_t tile, int index) {
  for (std::size_t line = 0; line < 8; ++line) {
    tiles.uPatterns[Row(tile) + line] = 0xFF;
    tiles.uColours[Row(tile) + line] = static_cast<std::uint8_t>(index);
  }
  return tiles;
}

TileSet Palette() {
  TileSet tiles{};
  tiles.uPalette = PaletteOfLevels(kMsx2DefaultLevels).uBytes;
  return tiles;
}

std::vector<int> Names(const NameTable& table) { return {table.uNames.begin(), table.uNames.end()}; }

TEST(NameTableTest, NumbersTilesByFirstAppearance) {
  NameTable table;
  NamesFault fault;
  ASSERT_EQ(MakeNameTable(SolidMap(3, 2, {5, 0, 5, 9, 0, 9}), std::nullopt, 1, table, fault),
            NamesResult::Made);
  EXPECT_EQ(Names(table), (std::vector<int>{0, 1, 0, 2, 1, 2}));
  EXPECT_EQ(table.tileCounts[0], 3);
  // Tile 0 is solid 5, encoded as one colour: pattern 0, colour 0x55; tile 3 on is all 0.
  EXPECT_EQ(table.tiles[0].uPatterns[0], 0x00);
  EXPECT_EQ(table.tiles[0].uColours[0], 0x55);
  EXPECT_EQ(table.tiles[0].uColours[Row(2)], 0x99);
  EXPECT_EQ(table.tiles[0].uColours[Row(3)], 0x00);
}

TEST(NameTableTest, KeepsTheBasesNumbersAndFillsItsFreeTilesLowestFirst) {
  // The base: tile 4 and tile 7 both solid 5, tile 1 solid 9, tile 2 solid 12; tile 0 all 0 is
  // transparent, so a transparent cell takes it and it is not free. Tile 3 is the lowest free.
  TileSet base = WithSolid(WithSolid(WithSolid(WithSolid(Palette(), 4, 5), 7, 5), 1, 9), 2, 12);
  base.uColours[Row(6)] = 0x10; // tile 6 is not all 0, so not free
  NameTable table;
  NamesFault fault;
  ASSERT_EQ(MakeNameTable(SolidMap(4, 2, {5, 0, 3, 9, 6, 3, 5, 6}), base, 1, table, fault),
            NamesResult::Made);
  EXPECT_EQ(Names(table), (std::vector<int>{4, 0, 3, 1, 5, 3, 4, 5}));
  EXPECT_EQ(table.firstNewCell, 2) << "solid 3, the first tile the base lacks";
  const TileSet& tiles = table.tiles[0];
  EXPECT_EQ(tiles.uPatterns[Row(4)], 0xFF); // the base's bytes, as they were
  EXPECT_EQ(tiles.uColours[Row(2)], 12);    // a tile no cell takes keeps them too
  EXPECT_EQ(tiles.uColours[Row(3)], 0x33);
  EXPECT_EQ(tiles.uColours[Row(5)], 0x66);
  EXPECT_EQ(tiles.uColours[Row(6)], 0x10);
}

TEST(NameTableTest, TakesABaseTileOfTheSameColourUnderAnotherIndex) {
  // Index 1 of the default palette is black like index 0's colour, but only index 1 is opaque;
  // here index 14 and a palette where entry 15 is entry 14's colour.
  TileSet base = WithSolid(Palette(), 9, 15);
  base.uPalette[30] = base.uPalette[28];
  base.uPalette[31] = base.uPalette[29];
  MapPicture map = SolidMap(1, 1, {14});
  map.palette = PaletteOfBytes(base.uPalette);
  NameTable table;
  NamesFault fault;
  ASSERT_EQ(MakeNameTable(map, base, 1, table, fault), NamesResult::Made);
  EXPECT_EQ(Names(table), std::vector<int>{9});
  EXPECT_EQ(table.firstNewCell, -1) << "every cell shows a base tile";
}

TEST(NameTableTest, RefusesMoreTilesThanThereIsRoomFor) {
  struct Case {
    const char* what;
    int width;
    bool base;
    int needed;
    int room;
  };
  const Case cases[] = {
      {"257 tiles", 257, false, 257, 256},
      // The base's tile 0 is all 0 and free, but the picture's transparent cell takes it.
      {"a base with 254 free", 256, true, 255, 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapPicture map = SolidMap(c.width, 1, std::vector<int>(static_cast<std::size_t>(c.width), 0));
    // Each cell its own tile: a row of its number's bits.
    for (std::size_t cell = 1; cell < static_cast<std::size_t>(c.width); ++cell) {
      for (std::size_t bit = 0; bit < 8; ++bit) {
        map.rows[Row(cell)][bit] = static_cast<std::uint8_t>(((cell >> bit) & 1u) * 15);
      }
      map.rows[Row(cell) + 1][0] = static_cast<std::uint8_t>(cell >= 256 ? 7 : 0);
    }
    const TileSet base = WithSolid(Palette(), 200, 3);
    NameTable table;
    table.width = -1;
    NamesFault fault;
    ASSERT_EQ(MakeNameTable(map, c.base ? std::optional<TileSet>(base) : std::nullopt, 1, table, fault),
              NamesResult::TooManyTiles);
    EXPECT_EQ(fault.needed, c.needed);
    EXPECT_EQ(fault.room, c.room);
    EXPECT_EQ(fault.onBase, c.base);
    EXPECT_EQ(table.width, -1);
  }
}

TEST(NameTableTest, NumbersEachThirdOfTheScreenOnItsOwn) {
  std::vector<int> indices(Cell(0, 24), 0);
  // Row 0 and row 8 start with solid 5; row 16 with solid 9, then solid 5.
  indices[0] = 5;
  indices[Cell(0, 8)] = 5;
  indices[Cell(0, 16)] = 9;
  indices[Cell(1, 16)] = 5;
  NameTable table;
  NamesFault fault;
  ASSERT_EQ(MakeNameTable(SolidMap(32, 24, indices), std::nullopt, 3, table, fault), NamesResult::Made);
  EXPECT_EQ(table.bankCount, 3);
  EXPECT_EQ(table.uNames[0], 0);
  EXPECT_EQ(table.uNames[1], 1);
  EXPECT_EQ(table.uNames[Cell(0, 8)], 0);
  EXPECT_EQ(table.uNames[Cell(0, 16)], 0);
  EXPECT_EQ(table.uNames[Cell(1, 16)], 1);
  EXPECT_EQ(table.uNames[Cell(2, 16)], 2);
  EXPECT_EQ(table.tiles[2].uColours[0], 0x99);
  EXPECT_EQ(table.tiles[2].uColours[8], 0x55);
  EXPECT_EQ(table.tileCounts, (std::array<int, 3>{2, 2, 3}));
}

TEST(NameTableTest, RefusesThreeBanksForAnotherSize) {
  NameTable table;
  NamesFault fault;
  EXPECT_EQ(MakeNameTable(SolidMap(32, 23, std::vector<int>(Cell(0, 23), 0)), std::nullopt, 3, table, fault),
            NamesResult::NotAScreen);
}

} // namespace
