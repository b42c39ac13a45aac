#include "names/metatiles.h"
#include "names/name_table.h"
#include "names/window.h"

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

TEST(NameTableTest, NumbersAWholeLevelOverOneTileSetForEveryThird) {
  // 40 x 30 cells: solid 5 in the first row, in the middle and in the last, solid 9 below the
  // second third; one bank numbers them over the whole level, so each is one tile everywhere.
  std::vector<int> indices(std::size_t{40} * 30, 0);
  indices[0] = 5;
  indices[std::size_t{40} * 12 + 20] = 5;
  indices[std::size_t{40} * 20] = 9;
  indices[std::size_t{40} * 29 + 39] = 5;
  NameTable table;
  NamesFault fault;
  ASSERT_EQ(MakeNameTable(SolidMap(40, 30, indices), std::nullopt, 1, table, fault), NamesResult::Made);
  ASSERT_EQ(table.uNames.size(), std::size_t{40} * 30);
  EXPECT_EQ(table.uNames[0], 0);
  EXPECT_EQ(table.uNames[1], 1);
  EXPECT_EQ(table.uNames[std::size_t{40} * 12 + 20], 0);
  EXPECT_EQ(table.uNames[std::size_t{40} * 20], 2);
  EXPECT_EQ(table.uNames[std::size_t{40} * 29 + 39], 0);
  EXPECT_EQ(table.tileCounts[0], 3);
}

// A level of 6 x 4 cells, each name its own number in a 2 x 2 pattern: 0 1 | 0 1 | 2 3 ...
std::vector<std::uint8_t> BlockNames() {
  return {0, 1, 0, 1, 4, 4, //
          2, 3, 2, 3, 4, 4, //
          4, 4, 0, 1, 0, 1, //
          4, 4, 2, 3, 2, 3};
}

TEST(MetatilesTest, NumbersBlocksAsTheyFirstAppearWithTheirTilesRowByRow) {
  struct Case {
    int blockWidth;
    int blockHeight;
    std::vector<int> numbers;
    std::vector<int> table;
  };
  const Case cases[] = {
      {2, 2, {0, 0, 1, 1, 0, 0}, {0, 1, 2, 3, 4, 4, 4, 4}},
      {2, 1, {0, 0, 1, 2, 2, 1, 1, 0, 0, 1, 2, 2}, {0, 1, 4, 4, 2, 3}},
      {1, 1, {0, 1, 0, 1, 2, 2, 3, 4, 3, 4, 2, 2, 2, 2, 0, 1, 0, 1, 2, 2, 3, 4, 3, 4}, {0, 1, 4, 2, 3}},
      {6, 4, {0}, {0, 1, 0, 1, 4, 4, 2, 3, 2, 3, 4, 4, 4, 4, 0, 1, 0, 1, 4, 4, 2, 3, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.blockWidth) + "x" + std::to_string(c.blockHeight));
    Metatiles metatiles;
    int count = 0;
    ASSERT_EQ(MakeMetatiles(BlockNames(), 6, 4, c.blockWidth, c.blockHeight, metatiles, count),
              MetatilesResult::Made);
    EXPECT_EQ(metatiles.width, 6 / c.blockWidth);
    EXPECT_EQ(metatiles.height, 4 / c.blockHeight);
    EXPECT_EQ(std::vector<int>(metatiles.uNumbers.begin(), metatiles.uNumbers.end()), c.numbers);
    EXPECT_EQ(std::vector<int>(metatiles.uTable.begin(), metatiles.uTable.end()), c.table);
    EXPECT_EQ(metatiles.count * c.blockWidth * c.blockHeight, static_cast<int>(c.table.size()));
  }
}

TEST(MetatilesTest, RefusesAMapOfPartBlocksOrOfMoreThan256Metatiles) {
  // 2 x 1 blocks of every pair of names from (0, 0) on: 257 different ones, then 256.
  std::vector<std::uint8_t> uPairs;
  for (int block = 0; block < 257; ++block) {
    uPairs.push_back(static_cast<std::uint8_t>(block % 256));
    uPairs.push_back(static_cast<std::uint8_t>(block / 256));
  }
  struct Case {
    const char* what;
    std::vector<std::uint8_t> uNames;
    int width;
    int height;
    int blockWidth;
    int blockHeight;
    MetatilesResult result;
    int count;
  };
  const Case cases[] = {
      {"3 across", BlockNames(), 6, 4, 4, 2, MetatilesResult::NotWhole, 0},
      {"3 down", BlockNames(), 6, 4, 2, 3, MetatilesResult::NotWhole, 0},
      {"257 pairs", uPairs, 514, 1, 2, 1, MetatilesResult::TooMany, 257},
      {"256 pairs", {uPairs.begin(), uPairs.end() - 2}, 512, 1, 2, 1, MetatilesResult::Made, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Metatiles metatiles;
    metatiles.width = -1;
    int count = 0;
    EXPECT_EQ(MakeMetatiles(c.uNames, c.width, c.height, c.blockWidth, c.blockHeight, metatiles, count),
              c.result);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(metatiles.width == -1, c.result != MetatilesResult::Made);
  }
}

TEST(WindowTest, FitsOnlyWithinTheMap) {
  struct Case {
    Window window;
    int width;
    int height;
    bool fits;
  };
  const Case cases[] = {
      {{0, 0}, 32, 24, true},  {{1, 0}, 32, 24, false}, {{0, 1}, 32, 24, false}, {{8, 6}, 40, 30, true},
      {{9, 6}, 40, 30, false}, {{8, 7}, 40, 30, false}, {{0, 0}, 31, 24, false}, {{-1, 0}, 64, 64, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowFits(c.window, c.width, c.height), c.fits)
        << c.window.column << "," << c.window.row << " of " << c.width << " x " << c.height;
  }
}

TEST(WindowTest, CutsTheWindowsNamesAndPixels) {
  // Names that tell their cell apart from its neighbours.
  const int width = 40;
  const int height = 30;
  std::vector<std::uint8_t> uNames;
  uNames.reserve(std::size_t{width} * height);
  for (int cell = 0; cell < width * height; ++cell) {
    uNames.push_back(static_cast<std::uint8_t>((cell % width) * 3 + (cell / width) * 7));
  }
  const Window window{5, 4};
  const std::vector<std::uint8_t> uCut = WindowOfNames(uNames, width, window);
  ASSERT_EQ(uCut.size(), std::size_t{32} * 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(uCut[static_cast<std::size_t>(y * 32 + x)],
                static_cast<std::uint8_t>((x + 5) * 3 + (y + 4) * 7))
          << x << ", " << y;
    }
  }
  // Pixels, indexed (a byte each) and RGBA (four), of cells 2 pixels square.
  for (const bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "RGBA");
    const std::size_t pixelBytes = indexed ? 1 : 4;
    DecodedImage picture;
    picture.width = width * 2;
    picture.height = height * 2;
    picture.indexed = indexed;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        for (std::size_t byte = 0; byte < pixelBytes; ++byte) {
          picture.uPixels.push_back(static_cast<std::uint8_t>(x + y * 5 + static_cast<int>(byte)));
        }
      }
    }
    const DecodedImage cut = WindowOfPicture(picture, 2, window);
    ASSERT_EQ(cut.width, 64);
    ASSERT_EQ(cut.height, 48);
    EXPECT_EQ(cut.indexed, indexed);
    ASSERT_EQ(cut.uPixels.size(), std::size_t{64} * 48 * pixelBytes);
    for (int y = 0; y < cut.height; ++y) {
      for (int x = 0; x < cut.width; ++x) {
        for (std::size_t byte = 0; byte < pixelBytes; ++byte) {
          ASSERT_EQ(cut.uPixels[(static_cast<std::size_t>(y * cut.width + x)) * pixelBytes + byte],
                    static_cast<std::uint8_t>(x + 10 + (y + 8) * 5 + static_cast<int>(byte)))
              << x << ", " << y;
        }
      }
    }
  }
}

} // namespace
