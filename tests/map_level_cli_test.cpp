// zandrel-map on levels bigger than a screen, run as users run it: a window of a bigger map
// for every format, whole levels over one tile set, cartridges of whole levels, and metatiles.

#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>

#include "drawn_maps.h"
#include "map_cli_fixture.h"
#include "picture/import_palette.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "png_fixtures.h"
#include "run_zandrel.h"
#include "test_files.h"
#include "tiled/tiled_tileset.h"
#include "tiled_test_maps.h"
#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "tileset/tile_set_loader.h"
#include "zx0/zx0_unpack.h"

namespace {

namespace fs = std::filesystem;

// The names of `width` x `height` cells, row by row, `name` giving each.
std::vector<int> NamesOf(int width, int height, const std::function<int(int x, int y)>& name) {
  std::vector<int> names;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      names.push_back(name(x, y));
    }
  }
  return names;
}

// The pixels of the cells from (`column`, `row`), `width` x `height` of them, of an RGBA picture.
RgbaImage CutCells(const RgbaImage& picture, int column, int row, int width, int height) {
  RgbaImage cut;
  cut.width = width * 8;
  cut.height = height * 8;
  for (int y = 0; y < cut.height; ++y) {
    const auto from = picture.uRgba.begin() + (static_cast<std::ptrdiff_t>(row * 8 + y) * picture.width +
                                               static_cast<std::ptrdiff_t>(column) * 8) *
                                                  4;
    cut.uRgba.insert(cut.uRgba.end(), from, from + static_cast<std::ptrdiff_t>(cut.width) * 4);
  }
  return cut;
}

// 256 tiles that all differ, on the MSX2's palette: tile n's first pattern row is n.
TileSet DistinctTiles() {
  TileSet tiles{};
  for (std::size_t tile = 0; tile < 256; ++tile) {
    tiles.uPatterns[tile * 8] = static_cast<std::uint8_t>(tile);
    tiles.uColours[tile * 8] = 0xF1;
  }
  tiles.uPalette = PaletteOfLevels(kMsx2DefaultLevels).uBytes;
  return tiles;
}

// A level of 48 x 40 cells of 40 tiles, no two neighbours alike along a row.
int LevelName(int x, int y) { return (x * 7 + y * 3) % 40; }

// --window takes the 32 x 24 cells from a cell of a picture (at its scale), of a drawn map and
// of a map of a tile set's numbers, for every format; past the edge it is refused.
TEST_F(MapCliTest, TakesAWindowOfABiggerMapForEveryFormat) {
  const TileSet bricks = Bricks();
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  const Drawn level = DrawMap(
      bricks, 48, 40, [](int cell) { return LevelName(cell % 48, cell / 48); }, 2);
  WriteBytes(Path("level.png"), Png(level.picture));
  // The window at (10, 9) drawn on its own, at scale 1.
  const Drawn window =
      DrawMap(bricks, 32, 24, [](int cell) { return LevelName(cell % 32 + 10, cell / 32 + 9); });
  const std::vector<std::string> picture = {"--window", "10,9", "--scale", "2", Path("level.png")};
  for (const char* output : {"w.nam", "V.SC4", "w.rom", "w.asm"}) {
    SCOPED_TRACE(output);
    std::vector<std::string> args = picture;
    args.insert(args.end(), {Path(output), "--tiles", Path("w.sc4")});
    if (std::string(output) == "V.SC4") {
      args.insert(args.end(), {"--format", "bload"});
    }
    const RunOutcome run = RunMap(args);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(DrawnAgain("w.nam", {"w.sc4"}, 32, 24), IndicesOf(window.picture));
  const Bytes names = ReadBytes(Path("w.nam"));
  const Bytes bload = ReadBytes(Path("V.SC4"));
  ASSERT_EQ(bload.size(), kBloadFileSize);
  EXPECT_EQ(Bytes(bload.begin() + kBloadHeaderSize + 0x1800, bload.begin() + kBloadHeaderSize + 0x1800 + 768),
            names);
  EXPECT_EQ(ReadBytes(Path("w.rom")).size(), std::size_t{16384});
  const Bytes text = ReadBytes(Path("w.asm"));
  EXPECT_NE(std::string(text.begin(), text.end()).find("w_names_width: equ 32"), std::string::npos);

  // A drawn map of 48 x 40 cells, its layers the screen's repeated, in three banks.
  DrawnMap map = DrawnMaps().back();
  ASSERT_EQ(map.name, "layers.tmx");
  for (DrawnLayer& layer : map.layers) {
    std::vector<std::uint32_t> gids;
    gids.reserve(std::size_t{48} * 40);
    for (int cell = 0; cell < 48 * 40; ++cell) {
      gids.push_back(layer.gids[static_cast<std::size_t>(cell / 48 % 24 * 32 + cell % 48 % 32)]);
    }
    layer.gids = gids;
  }
  map.width = 48;
  map.height = 40;
  WriteDrawnMap(map, dir_);
  const RunOutcome drawn = RunMap(
      {"--window", "16,16", "--banks", "3", "--tiles", Path("d.sc4"), Path("layers.tmx"), Path("d.nam")});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(ReadBytes(Path("d.nam")), NamesOfDrawing(CutCells(ExpectedDrawing(map), 16, 16, 32, 24), 8));

  // A map of a tile set's numbers: gid - 1 of each cell.
  std::string csv;
  for (const int name : NamesOf(48, 40, LevelName)) {
    csv += (csv.empty() ? "" : ",") + std::to_string(name + 1);
  }
  Write("numbers.tmx",
        Tmx(TmxTileset() + TmxLayer("l", csv, "csv", "", 48, 40),
            R"(orientation="orthogonal" width="48" height="40" tilewidth="8" tileheight="8")"));
  const RunOutcome numbers = RunMap({"--window", "3,2", Path("numbers.tmx"), Path("n.nam")});
  ASSERT_EQ(numbers.status, 0) << numbers.err;
  const std::vector<int> want = NamesOf(32, 24, [](int x, int y) { return LevelName(x + 3, y + 2); });
  EXPECT_EQ(ReadBytes(Path("n.nam")), Bytes(want.begin(), want.end()));
  // A window bigger than a screen, a level of its own.
  const RunOutcome cut = RunMap({"--window", "5,7,40x30", Path("numbers.tmx"), Path("l.nam")});
  ASSERT_EQ(cut.status, 0) << cut.err;
  const std::vector<int> part = NamesOf(40, 30, [](int x, int y) { return LevelName(x + 5, y + 7); });
  EXPECT_EQ(ReadBytes(Path("l.nam")), Bytes(part.begin(), part.end()));

  WriteBytes(Path("small.png"), Png(DrawMap(bricks, 20, 10, [](int) { return 0; }).picture));
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"--window", "17,0", "--scale", "2", Path("level.png")},
       "--window 17,0 passes the picture's edge: the picture is 48 x 40 cells, so a window of 32 x 24 cells "
       "starts "
       "at "
       "most at 16,16"},
      {{"--window", "0,17", "--scale", "2", Path("level.png")}, "--window 0,17 passes the picture's edge"},
      {{"--window", "16,17", "--banks", "3", Path("layers.tmx")}, "--window 16,17 passes the map's edge"},
      {{"--window", "17,16", Path("numbers.tmx")}, "--window 17,16 passes the map's edge"},
      {{"--window", "0,0", Path("small.png")},
       "--window 0,0: the picture is 20 x 10 cells, smaller than the window of 32 x 24 cells"},
      {{"--window", "3", Path("small.png")},
       "--window takes COL,ROW, the cell the window of 32 x 24 cells starts at, or COL,ROW,WxH for a window "
       "of W x H cells (COL and ROW at most 256, W x H from 32 x 24 to 256 x 256), not '3'"},
      {{"--window", "0,0,31x24", Path("small.png")}, "to 256 x 256), not '0,0,31x24'"},
      {{"--window", "0,0,32x", Path("small.png")}, "to 256 x 256), not '0,0,32x'"},
      {{"--window", "0,0,65536x24", Path("small.png")}, "to 256 x 256), not '0,0,65536x24'"},
      {{"--window", "257,0", Path("small.png")}, "(COL and ROW at most 256, W x H from"},
      {{"--window", "9,0,40x30", "--scale", "2", Path("level.png")},
       "--window 9,0,40x30 passes the picture's edge: the picture is 48 x 40 cells, so a window of 40 x 30 "
       "cells "
       "starts "
       "at most at 8,10"},
      {{"--window", "3,-1", Path("small.png")}, "--window takes COL,ROW"},
      {{"--window", "a,b", Path("small.png")}, "--window takes COL,ROW"},
      {{"--scale", "2", Path("level.png"), "--format", "bload"},
       "at most 32 x 24 cells of 16 x 16 at --scale 2, a whole screen"},
      {{Path("numbers.tmx"), "--format", "bload", "--base", Path("bricks.sc4")},
       "the map is 48 x 40 cells; a bload screen is 32 x 24, which --window COL,ROW takes from a cell of a "
       "bigger "
       "map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {Path("out.nam"), "--tiles", Path("out.sc4")});
    if (fs::path(args[args.size() - 4]).extension() == ".tmx" &&
        std::find(args.begin(), args.end(), "--banks") == args.end()) {
      args.resize(args.size() - 2);
    }
    const RunOutcome run = RunMap(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("out.nam")));
    EXPECT_FALSE(fs::exists(Path("out.sc4")));
  }
}

// A level bigger than a screen makes a cartridge that scrolls through it: its names stored whole
// (played on the emulator in level_msx_test.cpp), as many as 16 KiB leave room for.
TEST_F(MapCliTest, WritesACartridgeOfAWholeLevelWhereItFits) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  const Drawn level =
      DrawMap(DistinctTiles(), 48, 40, [](int cell) { return LevelName(cell % 48, cell / 48); });
  WriteBytes(Path("level.png"), Png(level.picture));
  ASSERT_EQ(RunMap({"--tiles", Path("level.sc4"), Path("level.png"), Path("level.nam")}).status, 0);
  const RunOutcome run = RunMap({Path("level.png"), Path("level.rom")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes rom = ReadBytes(Path("level.rom"));
  const Bytes names = ReadBytes(Path("level.nam"));
  ASSERT_EQ(rom.size(), std::size_t{16384});
  EXPECT_NE(std::search(rom.begin(), rom.end(), names.begin(), names.end()), rom.end());
  // As metatiles: their numbers and table, stored after the tiles.
  ASSERT_EQ(RunMap({"--metatiles", "2x2", "--metatile-table", Path("level.mtt"), "--tiles", Path("level.sc4"),
                    Path("level.png"), Path("metatiles.nam")})
                .status,
            0);
  const RunOutcome metatiles = RunMap({"--metatiles", "2x2", Path("level.png"), Path("metatiles.rom")});
  ASSERT_EQ(metatiles.status, 0) << metatiles.err;
  Bytes stored = ReadBytes(Path("metatiles.nam"));
  const Bytes table = ReadBytes(Path("level.mtt"));
  stored.insert(stored.end(), table.begin(), table.end());
  const Bytes metatileRom = ReadBytes(Path("metatiles.rom"));
  EXPECT_NE(std::search(metatileRom.begin(), metatileRom.end(), stored.begin(), stored.end()),
            metatileRom.end());
  // 128 x 100 names do not fit.
  std::string csv;
  for (int cell = 0; cell < 128 * 100; ++cell) {
    csv += (cell == 0 ? "" : ",") + std::to_string(cell % 40 + 1);
  }
  Write("big.tmx", Tmx(TmxTileset() + TmxLayer("l", csv, "csv", "", 128, 100),
                       R"(orientation="orthogonal" width="128" height="100" tilewidth="8" tileheight="8")"));
  const RunOutcome big = RunMap({"--base", Path("bricks.sc4"), Path("big.tmx"), Path("big.rom")});
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("the cartridge would take "), std::string::npos) << big.err;
  EXPECT_FALSE(fs::exists(Path("big.rom")));
}

// A level bigger than a screen is one name table, row by row, over one tile set that every
// third of the screen shares; --palette auto and --max-tiles take the whole level.
TEST_F(MapCliTest, WritesAWholeLevelOverOneTileSet) {
  // 64 x 48 cells of 40 tiles, so the tiles of the first rows come back in every third.
  const Drawn level =
      DrawMap(DistinctTiles(), 64, 48, [](int cell) { return LevelName(cell % 64, cell / 64); });
  WriteBytes(Path("level.png"), Png(level.picture));
  const RunOutcome run = RunMap({Path("level.png"), Path("level.nam"), "--tiles", Path("level.sc4")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DrawnAgain("level.nam", {"level.sc4"}, 64, 48), IndicesOf(level.picture));
  const Bytes names = ReadBytes(Path("level.nam"));
  EXPECT_EQ(std::set<std::uint8_t>(names.begin(), names.end()).size(), 40U);
  // Numbered as they first appear in the whole level: every cell of one tile shows one number.
  std::array<int, 40> numbers{};
  numbers.fill(-1);
  int next = 0;
  for (std::size_t cell = 0; cell < names.size(); ++cell) {
    int& number = numbers[static_cast<std::size_t>(
        LevelName(static_cast<int>(cell % 64), static_cast<int>(cell / 64)))];
    number = number < 0 ? next++ : number;
    ASSERT_EQ(names[cell], number) << "cell " << cell;
  }
  // 40 x 8 cells of noise repeated four times down: a level of 320 different tiles in every
  // third, merged to 256 over all of it, on a palette of its own, alike wherever they repeat.
  const RgbaImage band = NoiseImage(320, 64, 5);
  RgbaImage repeated;
  repeated.width = 320;
  repeated.height = 256;
  for (int copy = 0; copy < 4; ++copy) {
    repeated.uRgba.insert(repeated.uRgba.end(), band.uRgba.begin(), band.uRgba.end());
  }
  WriteBytes(Path("noise.png"), Png(repeated));
  const RunOutcome merged = RunMap({"--palette", "auto", "--max-tiles", "256", "--tiles", Path("noise.sc4"),
                                    Path("noise.png"), Path("noise.nam")});
  ASSERT_EQ(merged.status, 0) << merged.err;
  const Bytes mergedNames = ReadBytes(Path("noise.nam"));
  ASSERT_EQ(mergedNames.size(), std::size_t{40} * 32);
  EXPECT_EQ(std::set<std::uint8_t>(mergedNames.begin(), mergedNames.end()).size(), 256U);
  constexpr std::ptrdiff_t kBand = std::ptrdiff_t{40} * 8;
  for (std::ptrdiff_t copy = 1; copy < 4; ++copy) {
    EXPECT_TRUE(
        std::equal(mergedNames.begin(), mergedNames.begin() + kBand, mergedNames.begin() + copy * kBand))
        << "copy " << copy;
  }
}

// The names that metatiles and their table stand for, row by row.
Bytes NamesOfMetatiles(const Bytes& numbers, const Bytes& table, int across, int blockWidth,
                       int blockHeight) {
  const int down = static_cast<int>(numbers.size()) / across;
  const int width = across * blockWidth;
  Bytes names(numbers.size() * static_cast<std::size_t>(blockWidth * blockHeight));
  for (int y = 0; y < down * blockHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      const int block = y / blockHeight * across + x / blockWidth;
      const int metatile = numbers[static_cast<std::size_t>(block)];
      const int cell = y * width + x;
      const int tile = metatile * blockWidth * blockHeight + y % blockHeight * blockWidth + x % blockWidth;
      names[static_cast<std::size_t>(cell)] = table[static_cast<std::size_t>(tile)];
    }
  }
  return names;
}

// --metatiles WxH writes a metatile number a block and, with --metatile-table, each metatile's
// tiles; source text names both; --pack packs both.
TEST_F(MapCliTest, WritesALevelAsMetatilesAndTheirTable) {
  const TileSet tiles = DistinctTiles();
  // 48 x 40 cells whose 2 x 2 blocks are of 12 kinds.
  const auto name = [](int cell) {
    const int x = cell % 48;
    const int y = cell / 48;
    return ((x / 2 + y / 2 * 5) % 12) * 4 + y % 2 * 2 + x % 2;
  };
  WriteBytes(Path("level.png"), Png(DrawMap(tiles, 48, 40, name).picture));
  ASSERT_EQ(RunMap({Path("level.png"), Path("plain.nam"), "--tiles", Path("plain.sc4")}).status, 0);
  const Bytes plain = ReadBytes(Path("plain.nam"));
  struct Case {
    const char* blocks;
    int blockWidth;
    int blockHeight;
    int count;
  };
  const Case cases[] = {{"2x2", 2, 2, 12}, {"2x1", 2, 1, 24}, {"4x4", 4, 4, 0}, {"1x2", 1, 2, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    const RunOutcome run = RunMap({"--metatiles", c.blocks, "--metatile-table", Path("m.bin"), "--tiles",
                                   Path("m.sc4"), Path("level.png"), Path("m.nam")});
    ASSERT_EQ(run.status, 0) << run.err;
    const int across = 48 / c.blockWidth;
    const Bytes numbers = ReadBytes(Path("m.nam"));
    const Bytes table = ReadBytes(Path("m.bin"));
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(across * (40 / c.blockHeight)));
    if (c.count != 0) {
      EXPECT_EQ(table.size(), static_cast<std::size_t>(c.count * c.blockWidth * c.blockHeight));
    }
    EXPECT_EQ(NamesOfMetatiles(numbers, table, across, c.blockWidth, c.blockHeight), plain);
    EXPECT_EQ(ReadBytes(Path("m.sc4")), ReadBytes(Path("plain.sc4")));
  }
  // Packed, both unpack to what is written without --pack.
  ASSERT_EQ(RunMap({"--metatiles", "2x2", "--metatile-table", Path("m.bin"), "--tiles", Path("m.sc4"),
                    Path("level.png"), Path("m.nam")})
                .status,
            0);
  ASSERT_EQ(RunMap({"--metatiles", "2x2", "--metatile-table", Path("p.bin"), "--pack", "zx0", "--tiles",
                    Path("m.sc4"), Path("level.png"), Path("p.nam")})
                .status,
            0);
  for (const auto& [packed, plainFile] : {std::pair{"p.nam", "m.nam"}, std::pair{"p.bin", "m.bin"}}) {
    const Bytes stream = ReadBytes(Path(packed));
    EXPECT_EQ(UnpackZx0(stream.data(), stream.size(), Zx0Version::Current, 65536).bytes,
              ReadBytes(Path(plainFile)))
        << packed;
  }
  // Source text names both tables and their measures, packed or not.
  struct Text {
    std::vector<std::string> options;
    const char* output;
    std::vector<std::string> lines;
  };
  const Text texts[] = {
      {{},
       "level.h",
       {"level: an MSX screen 4 level of 24 x 20 metatiles of 2 x 2 tiles",
        "#define level_metatiles_width 24", "#define level_metatiles_height 20",
        "#define level_metatile_width 2", "#define level_metatile_height 2",
        "#define level_metatile_count 12", "extern const unsigned char level_metatiles[480];",
        "extern const unsigned char level_metatile_table[48];"}},
      {{"--pack", "zx0"},
       "level.asm",
       {"level_metatiles_zx0:\n", "level_metatile_table_zx0:\n", "level_metatiles_size: equ 480"}},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.output);
    std::vector<std::string> args = {"--metatiles",     "2x2",         "--tiles", Path("t.sc4"),
                                     Path("level.png"), Path(t.output)};
    args.insert(args.end(), t.options.begin(), t.options.end());
    const RunOutcome run = RunMap(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes bytes = ReadBytes(Path(t.output));
    const std::string text(bytes.begin(), bytes.end());
    for (const std::string& line : t.lines) {
      EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
  }
}

TEST_F(MapCliTest, RefusesMetatilesThatDoNotFitTheLevelWritingNothing) {
  const TileSet tiles = DistinctTiles();
  // 48 x 40 cells whose 2 x 1 blocks are nearly all different: 40 tiles in no order.
  const auto name = [](int cell) { return (cell * cell * 13 + cell * 7 + cell / 48) % 40; };
  WriteBytes(Path("level.png"), Png(DrawMap(tiles, 48, 40, name).picture));
  std::set<std::pair<int, int>> pairs;
  for (int cell = 0; cell < 48 * 40; cell += 2) {
    pairs.emplace(name(cell), name(cell + 1));
  }
  ASSERT_GT(pairs.size(), 256U);
  Write("level.tmx", Tmx(TmxTileset() + TmxLayer("ground", "1,2,3,\n4,5,6")));
  const std::string png = Path("level.png");
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"--metatiles", "2x1", "--metatile-table", Path("out.bin"), png},
       "--metatiles 2x1: the picture of 48 x 40 cells holds " + std::to_string(pairs.size()) +
           " different metatiles of 2 x 1 tiles; a byte numbers at most 256; --max-tiles N, with fewer "
           "tiles"},
      {{"--metatiles", "2x2", "--metatile-table", Path("out.bin"), Path("level.tmx")},
       "--metatiles 2x2: the map is 3 x 2 cells, no whole number of metatiles of 2 x 2 cells"},
      {{"--metatiles", "5x4", "--metatile-table", Path("out.bin"), png},
       "--metatiles 5x4: the picture is 48 x 40 cells, no whole number of metatiles of 5 x 4 cells"},
      {{"--metatiles", "2x2", "--window", "0,0", "--metatile-table", Path("out.bin"), "--palette", "auto",
        png},
       ""},
      {{"--metatiles", "2x2", png}, "--metatiles for a .nam output needs --metatile-table FILE"},
      {{"--metatiles", "2x2", "--metatile-table", Path("out.bin"), "--format", "bload", png},
       "--metatiles is for a level's names (nam, asm, sdas, c, h or rom)"},
      {{"--metatiles", "2x1", "--format", "rom", png},
       "--metatiles for a cartridge takes 2x2, the metatiles it scrolls through, not '2x1'"},
      {{"--metatiles", "2x2", "--metatile-table", Path("out.bin"), "--banks", "3", png},
       "--metatiles is for one bank"},
      {{"--metatile-table", Path("out.bin"), png}, "--metatile-table needs --metatiles WxH"},
      {{"--metatiles", "2x0", png},
       "--metatiles takes WxH, a block of W x H cells, each from 1 to 16, not '2x0'"},
      {{"--metatiles", "17x1", png}, "--metatiles takes WxH"},
      {{"--metatiles", "2", png}, "--metatiles takes WxH"},
      {{"--metatiles", "2x2", "--metatile-table", Path("out.nam"), png},
       "the table of --metatile-table would replace the output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {Path("out.nam"), "--tiles", Path("out.sc4")});
    if (c.args.back() == Path("level.tmx")) {
      args.resize(args.size() - 2);
    }
    const RunOutcome run = RunMap(args);
    if (c.reason.empty()) {
      // A window of the same level is 16 x 12 metatiles, far fewer.
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadBytes(Path("out.nam")).size(), std::size_t{16} * 12);
      fs::remove(Path("out.nam"));
      fs::remove(Path("out.bin"));
      fs::remove(Path("out.sc4"));
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    for (const char* output : {"out.nam", "out.sc4", "out.bin"}) {
      EXPECT_FALSE(fs::exists(Path(output))) << output;
    }
  }
}

} // namespace
