// zandrel-map, run as users run it, on pictures drawn by the preview's code and on Tiled maps
// written by hand.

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

TEST_F(MapCliTest, DrawsThePictureAgainFromItsNamesAndTiles) {
  // Cells of bricks' tiles, in an order of its own, many twice; 40 x 30 cells at scale 2.
  const Drawn map = DrawMap(
      Bricks(), 40, 30, [](int cell) { return (cell * 7) % 40; }, 2);
  WriteBytes(Path("map.png"), Png(map.picture));
  const RunOutcome run =
      RunMap({Path("map.png"), Path("map.nam"), "--scale", "2", "--tiles", Path("map.tvk")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Drawn atOne = DrawMap(Bricks(), 40, 30, [](int cell) { return (cell * 7) % 40; });
  EXPECT_EQ(DrawnAgain("map.nam", {"map.tvk"}, 40, 30), IndicesOf(atOne.picture));
}

TEST_F(MapCliTest, ChangesOnlyTheEditedCellWithTheBase) {
  const TileSet bricks = Bricks();
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  const auto name = [](int cell) { return cell % 3 == 0 ? 5 : 17; };
  WriteBytes(Path("map.png"), Png(DrawMap(bricks, 32, 24, name).picture));
  // The first run numbers the tiles, leaving the rest free for the second.
  ASSERT_EQ(RunMap({Path("map.png"), Path("one.nam"), "--tiles", Path("one.sc4")}).status, 0);
  // Cell 100 becomes a tile no base tile shows: bricks' tile 5 with one pixel changed.
  Drawn edited = DrawMap(bricks, 32, 24, name);
  const std::size_t lineBytes = 32 * 8 / 2;
  constexpr std::size_t kCell = 100;
  edited.picture.uRows[(kCell / 32 * 8) * lineBytes + (kCell % 32) * 4] ^= 0x10;
  WriteBytes(Path("edited.png"), Png(edited.picture));
  const RunOutcome run =
      RunMap({Path("edited.png"), Path("two.nam"), "--base", Path("one.sc4"), "--tiles", Path("two.sc4")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes one = ReadBytes(Path("one.nam"));
  const Bytes two = ReadBytes(Path("two.nam"));
  ASSERT_EQ(one.size(), two.size());
  for (std::size_t cell = 0; cell < one.size(); ++cell) {
    EXPECT_EQ(one[cell] == two[cell], cell != 100) << "cell " << cell;
  }
  const TileSet before = LoadTiles(Path("one.sc4"));
  const TileSet after = LoadTiles(Path("two.sc4"));
  int changed = 0;
  for (std::size_t tile = 0; tile < 256; ++tile) {
    changed += std::equal(before.uPatterns.begin() + tile * 8, before.uPatterns.begin() + tile * 8 + 8,
                          after.uPatterns.begin() + tile * 8) &&
                       std::equal(before.uColours.begin() + tile * 8, before.uColours.begin() + tile * 8 + 8,
                                  after.uColours.begin() + tile * 8)
                   ? 0
                   : 1;
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(DrawnAgain("two.nam", {"two.sc4"}, 32, 24), IndicesOf(edited.picture));
  // The base may be the tiles written, as it is read whole first.
  WriteBytes(Path("same.sc4"), ReadBytes(Path("one.sc4")));
  const RunOutcome same =
      RunMap({Path("edited.png"), Path("same.nam"), "--base", Path("same.sc4"), "--tiles", Path("same.sc4")});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(ReadBytes(Path("same.nam")), two);
  EXPECT_EQ(ReadBytes(Path("same.sc4")), ReadBytes(Path("two.sc4")));
  // Without --tiles the new tile would be saved nowhere.
  const RunOutcome unsaved = RunMap({Path("edited.png"), Path("three.nam"), "--base", Path("one.sc4")});
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_NE(unsaved.err.find("cell (4, 3) shows a tile the base lacks"), std::string::npos) << unsaved.err;
  EXPECT_NE(unsaved.err.find("give --tiles"), std::string::npos) << unsaved.err;
  EXPECT_FALSE(fs::exists(Path("three.nam")));
}

// A name table holds only the tiles' numbers: the tiles of a picture or a drawn map must be
// written, or held by the output or by a base, else the run is refused and writes nothing.
TEST_F(MapCliTest, RefusesANameTableWhoseTilesWouldBeSavedNowhere) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  WriteBytes(Path("level.png"), Png(DrawMap(Bricks(), 32, 24, [](int cell) { return cell % 50; }).picture));
  const DrawnMap drawn = DrawnMaps().back();
  WriteDrawnMap(drawn, dir_);
  const std::string level = Path("level.png");
  const std::string map = Path(drawn.name);
  struct Case {
    std::vector<std::string> args;
    bool saved;
  };
  const Case cases[] = {
      {{"--palette", "auto", "--max-tiles", "256", level, Path("own.nam")}, false},
      {{level, Path("own.asm")}, false},
      {{"--banks", "3", map, Path("own.nam")}, false},
      {{"--palette", "auto", "--max-tiles", "256", map, Path("own.h")}, false},
      {{"--tiles", Path("own.sc4"), level, Path("own.nam")}, true},
      {{"--base", Path("bricks.sc4"), level, Path("own.nam")}, true},
      {{"--format", "bload", level, Path("own.nam")}, true},
      {{"--banks", "3", map, Path("own.rom")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 2] + " " + c.args.back());
    const RunOutcome run = RunMap(c.args);
    const std::string written = c.args.back();
    if (c.saved) {
      EXPECT_EQ(run.status, 0) << run.err;
      fs::remove(written);
      fs::remove(Path("own.sc4"));
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("its tiles would be saved nowhere, as a name table holds only their numbers; give "
                           "--tiles OUT.sc4"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(written));
  }
}

TEST_F(MapCliTest, WritesEachThirdsTilesWithThreeBanks) {
  // Each third of the screen shows bricks' tiles from its own start: 300 tiles in all.
  const Drawn map = DrawMap(Bricks(), 32, 24, [](int cell) { return (cell + cell / 256 * 40) % 120; });
  WriteBytes(Path("screen.png"), Png(map.picture));
  const RunOutcome run =
      RunMap({Path("screen.png"), Path("screen.nam"), "--banks", "3", "--tiles", Path("t.sc4")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DrawnAgain("screen.nam", {"t-1.sc4", "t-2.sc4", "t-3.sc4"}, 32, 24), IndicesOf(map.picture));
}

TEST_F(MapCliTest, GivesTheSameNamesThroughEveryTiledFormat) {
  // gid 0 is empty, made tile 7 by --empty; the tileset's first gid is 1.
  const std::vector<std::uint32_t> gids = {1, 0, 17, 256, 2, 0};
  const Bytes want = {0, 7, 16, 255, 1, 7};
  Write("csv.tmx", Tmx(TmxTileset() + TmxLayer("ground", "1,0,17,\n256,2,0")));
  Write("base64.tmx", Tmx(TmxTileset() + TmxLayer("ground", Base64(gids), "base64")));
  Write("map.tmj", Tmj(TmjTileset() + R"(, "layers":[)" + TmjLayer("ground", "[1,0,17,256,2,0]") + "]"));
  for (const std::string name : {"csv.tmx", "base64.tmx", "map.tmj"}) {
    SCOPED_TRACE(name);
    const RunOutcome run = RunMap({Path(name), Path(name + ".nam"), "--empty", "7"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Path(name + ".nam")), want);
  }
}

TEST_F(MapCliTest, WritesATilesetOfTheTilesPicture) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  const RunOutcome run = RunMap({"--tileset", Path("t.tsx"), "--scale", "2", Path("bricks.sc4")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes png = ReadBytes(Path("t.png"));
  DecodedImage image;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, image, fault), PngResult::Done);
  EXPECT_EQ(image.width, 256);
  std::string tileset;
  ASSERT_TRUE(WriteTiledTileset("t.png", 2, tileset));
  EXPECT_EQ(ReadBytes(Path("t.tsx")), Bytes(tileset.begin(), tileset.end()));
  // A map that names it is checked against it.
  Write("map.tmx", Tmx(R"(<tileset firstgid="1" source="t.tsx"/>)"
                       "\n" +
                           TmxLayer("l", "1,2,3,\n4,5,6"),
                       R"(orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16")"));
  const RunOutcome names = RunMap({Path("map.tmx"), Path("map.nam")});
  ASSERT_EQ(names.status, 0) << names.err;
  EXPECT_EQ(ReadBytes(Path("map.nam")), (Bytes{0, 1, 2, 3, 4, 5}));
}

TEST_F(MapCliTest, ReplacesOnlyATileSheetItWrote) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  // A drawing of the user's, where the tileset's picture would go.
  const Bytes drawing = Png(DrawMap(Bricks(), 32, 24, [](int cell) { return cell % 40; }).picture);
  WriteBytes(Path("level.png"), drawing);
  const RunOutcome refused = RunMap({"--tileset", Path("level.tsx"), Path("bricks.sc4")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("not a tile sheet that --tileset wrote"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadBytes(Path("level.png")), drawing);
  EXPECT_FALSE(fs::exists(Path("level.tsx")));
  // Where no file is, then over its own sheet again, at another scale.
  fs::remove(Path("level.png"));
  for (const char* scale : {"4", "2"}) {
    const RunOutcome run = RunMap({"--tileset", Path("level.tsx"), "--scale", scale, Path("bricks.sc4")});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const Bytes png = ReadBytes(Path("level.png"));
  DecodedImage image;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, image, fault), PngResult::Done);
  EXPECT_EQ(image.width, 256);
}

TEST_F(MapCliTest, WritesNoOutputWhereOneCannotBeWritten) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  WriteBytes(Path("map.png"), Png(DrawMap(Bricks(), 4, 2, [](int cell) { return cell; }).picture));
  WriteBytes(Path("screen.png"), Png(DrawMap(Bricks(), 32, 24, [](int cell) { return cell % 100; }).picture));
  ASSERT_TRUE(fs::create_directory(Path("t-2.sc4")));
  ASSERT_TRUE(fs::create_directory(Path("x.tsx")));
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> left; // outputs that must not be made
  };
  const Case cases[] = {
      {{Path("map.png"), Path("out.nam"), "--tiles", Path("nodir/t.sc4")}, {"out.nam"}},
      {{Path("screen.png"), Path("out.nam"), "--banks", "3", "--tiles", Path("t.sc4")},
       {"out.nam", "t-1.sc4", "t-3.sc4"}},
      {{"--tileset", Path("x.tsx"), Path("bricks.sc4")}, {"x.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const RunOutcome run = RunMap(c.args);
    EXPECT_EQ(run.status, 1);
    for (const std::string& name : c.left) {
      EXPECT_FALSE(fs::exists(Path(name))) << name;
    }
  }
  EXPECT_EQ(NamesIn(dir_),
            (std::vector<std::string>{"bricks.sc4", "map.png", "screen.png", "t-2.sc4", "x.tsx"}));
}

TEST_F(MapCliTest, WritesNoOutputOverAFileItReads) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  ASSERT_EQ(RunMap({"--tileset", Path("t.tsx"), "--scale", "1", Path("bricks.sc4")}).status, 0);
  Write("map.tmx", Tmx(R"(<tileset firstgid="1" source="t.tsx"/>)"
                       "\n" +
                           TmxLayer("l", "1,2,3,\n4,5,6"),
                       R"(orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8")"));
  WriteBytes(Path("map.png"), Png(DrawMap(Bricks(), 4, 2, [](int cell) { return cell; }).picture));
  WriteBytes(Path("screen.png"), Png(DrawMap(Bricks(), 32, 24, [](int cell) { return cell % 100; }).picture));
  const Bytes sheet = ReadBytes(std::string(ZANDREL_EXAMPLES) + "/hero.png");
  WriteBytes(Path("hero.png"), sheet);
  ASSERT_TRUE(fs::create_directory(Path("sub")));
  // A sprite sheet whose colours the palette keeps is read as the picture is, so the picture of
  // --show-clashes, a PNG picture too, may not take its place under any name.
  const std::vector<std::string> sprites = {"--palette", "auto", "--sprites", Path("hero.png"),
                                            "--show-clashes"};
  const auto withSprites = [&sprites](const std::string& shown, std::vector<std::string> args) {
    args.insert(args.begin(), sprites.begin(), sprites.end());
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(sprites.size()), shown);
    return args;
  };
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  std::vector<Case> cases = {
      // Its kind is told before the map is read.
      {{"--format", "nam", Path("map.tmx"), Path("t.tsx")},
       "is a Tiled tileset, not a name table; remove it first to replace it"},
      {{Path("map.png"), Path("out.nam"), "--show-clashes", dir_ + "/./map.png"},
       dir_ + "/./map.png: the picture of --show-clashes would replace " + Path("map.png") + ", the input"},
      {{Path("map.png"), Path("out.nam"), "--show-clashes", Path("out.nam")},
       "the picture of --show-clashes would replace the output"},
      {{Path("map.png"), Path("out.nam"), "--base", Path("bricks.sc4"), "--show-clashes", Path("bricks.sc4")},
       "the picture of --show-clashes would replace " + Path("bricks.sc4") + ", the base"},
      {{Path("map.png"), Path("out.nam"), "--palette", Path("bricks.sc4"), "--show-clashes",
        Path("bricks.sc4")},
       "the picture of --show-clashes would replace " + Path("bricks.sc4") + ", the palette file"},
      {{"--base", Path("bricks.sc4"), "--show-clashes", Path("t.png"), Path("map.tmx"), Path("out.nam")},
       "the picture of --show-clashes would replace " + Path("t.png") + ", a file the map names"},
      {withSprites(Path("hero.png"), {"--tiles", Path("out.sc4"), Path("screen.png"), Path("out.nam")}),
       "hero.png: the picture of --show-clashes would replace " + Path("hero.png") + ", a sprite sheet"},
      {withSprites(Path("sub/../hero.png"),
                   {"--tiles", Path("out.sc4"), Path("screen.png"), Path("out.nam")}),
       "hero.png: the picture of --show-clashes would replace " + Path("hero.png") + ", a sprite sheet"},
      {withSprites(Path("hero.png"), {"--format", "bload", Path("screen.png"), Path("out.bin")}),
       "hero.png: the picture of --show-clashes would replace " + Path("hero.png") + ", a sprite sheet"},
      {withSprites(Path("hero.png"), {Path("screen.png"), Path("out.rom")}),
       "hero.png: the picture of --show-clashes would replace " + Path("hero.png") + ", a sprite sheet"},
  };
  if (kNamesIgnoreCase) { // the sheet under another letter case is the sheet still
    cases.push_back(
        {withSprites(Path("HERO.PNG"), {"--tiles", Path("out.sc4"), Path("screen.png"), Path("out.nam")}),
         "HERO.PNG: the picture of --show-clashes would replace " + Path("hero.png") + ", a sprite sheet"});
  }
  const Bytes tileset = ReadBytes(Path("t.tsx"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    SCOPED_TRACE(c.reason);
    const RunOutcome run = RunMap(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    for (const char* name : {"out.nam", "out.sc4", "out.bin", "out.rom"}) {
      EXPECT_FALSE(fs::exists(Path(name))) << name;
    }
  }
  EXPECT_EQ(ReadBytes(Path("hero.png")), sheet);
  EXPECT_EQ(ReadBytes(Path("t.tsx")), tileset);
  EXPECT_EQ(ReadBytes(Path("bricks.sc4")), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
}

TEST_F(MapCliTest, TellsAndDrawsTheRowsThatHoldMoreThanTwoColours) {
  const TileSet bricks = Bricks();
  IndexedImage clash = DrawMap(bricks, 3, 2, [](int) { return 0; }).picture;
  clash.palette = DrawTileSet(bricks, 1).palette;
  clash.uRows[4 * 12 + 5] = 0x12; // cell (1, 0), line 4 of three colours with the rest
  clash.uRows[4 * 12 + 4] = 0x34;
  WriteBytes(Path("clash.png"), Png(clash));
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string told;
  };
  const Case cases[] = {
      {{}, 1, "1 tile row holds more than two indices; --fit picks the closest two, --show-clashes"},
      {{"--fit"}, 0, "--fit changed 1 tile row" + kNewline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    fs::remove(Path("shown.png"));
    std::vector<std::string> args = {Path("clash.png"), Path("out.nam"), "--show-clashes",
                                     Path("shown.png"), "--tiles",       Path("out.sc4")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunOutcome run = RunMap(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    EXPECT_EQ(fs::exists(Path("out.nam")), c.status == 0);
    // Line 4 of cell (1, 0) keeps its colours; the rest is grey.
    const Bytes png = ReadBytes(Path("shown.png"));
    DecodedImage shown;
    PngFault fault;
    ASSERT_EQ(DecodePng(png.data(), png.size(), 64, 64, shown, fault), PngResult::Done) << fault.reason;
    ASSERT_EQ(shown.width, 24);
    ASSERT_EQ(shown.height, 16);
    ASSERT_FALSE(shown.indexed);
    const auto pixel = [&shown](int x, int y) {
      return shown.uPixels.data() + static_cast<std::size_t>(y * 24 + x) * 4;
    };
    const std::uint8_t* marked = pixel(10, 4);
    const Rgba drawn = clash.palette[clash.uRows[4 * 12 + 5] >> 4];
    EXPECT_EQ((std::array<int, 3>{marked[0], marked[1], marked[2]}),
              (std::array<int, 3>{drawn.red, drawn.green, drawn.blue}));
    for (const auto& [x, y] : {std::pair{10, 3}, std::pair{2, 4}, std::pair{17, 12}}) {
      const std::uint8_t* dimmed = pixel(x, y);
      EXPECT_TRUE(dimmed[0] == dimmed[1] && dimmed[1] == dimmed[2]) << x << ", " << y;
    }
  }
}

TEST_F(MapCliTest, WritesTheNameTableAsTheExportsSourceText) {
  Write("level.tmx", Tmx(TmxTileset() + TmxLayer("ground", "1,2,3,\n4,5,6")));
  struct Case {
    const char* output;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"level.asm",
       {"level_names_size: equ 6", "level_names_width: equ 3", "level_names_height: equ 2", "level_names:\n",
        "004h,005h ; row 0"}},
      {"level.s",
       {"_level_names_width == 3", "_level_names_height == 2", "_level_names::\n", "0x04,0x05 ; row 0"}},
      {"level.c", {"#define level_names_width 3", "const unsigned char level_names[6] = {", " 0x05,"}},
      {"level.h",
       {"#define level_names_width 3", "#define level_names_height 2",
        "extern const unsigned char level_names[6];"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const RunOutcome run = RunMap({Path("level.tmx"), Path(c.output)});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes bytes = ReadBytes(Path(c.output));
    const std::string text(bytes.begin(), bytes.end());
    for (const std::string& line : c.lines) {
      EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
  }
}

TEST_F(MapCliTest, RefusesBadInputWritingNothing) {
  const TileSet bricks = Bricks();
  WriteBytes(Path("odd.png"), Png(DrawMap(bricks, 2, 2, [](int) { return 5; }).picture));
  IndexedImage odd = DrawMap(bricks, 2, 2, [](int) { return 5; }).picture;
  odd.width = 15;
  odd.uRows.resize(std::size_t{8} * 16);
  WriteBytes(Path("odd.png"), Png(odd));
  WriteBytes(Path("big.png"), Png(DrawMap(bricks, 257, 1, [](int cell) { return cell % 256; }).picture));
  WriteBytes(Path("huge.png"), HugeFile(32768, 32768));
  // 320 tiles: two tile sets of 256 tiles each its own, the second from row 5 on.
  std::array<TileSet, 2> unique{};
  for (std::size_t tile = 0; tile < 256; ++tile) {
    unique[0].uPatterns[tile * 8] = static_cast<std::uint8_t>(tile);
    unique[1].uPatterns[tile * 8 + 1] = static_cast<std::uint8_t>(tile);
    unique[0].uColours[tile * 8] = 0xF1;
    unique[1].uColours[tile * 8 + 1] = 0xF1;
  }
  unique[0].uPalette = PaletteOfLevels(kMsx2DefaultLevels).uBytes;
  std::vector<std::uint8_t> uMany(320);
  for (std::size_t cell = 0; cell < uMany.size(); ++cell) {
    uMany[cell] = static_cast<std::uint8_t>(cell % 160);
  }
  WriteBytes(Path("many.png"), Png(DrawNames({32, 10, uMany.data(), unique.data(), 5}, 1)));
  // The same 320 tiles on a whole screen, which three banks could hold.
  std::vector<std::uint8_t> uFull(std::size_t{32} * 24);
  for (std::size_t cell = 0; cell < uFull.size(); ++cell) {
    uFull[cell] = static_cast<std::uint8_t>(cell % 160);
  }
  WriteBytes(Path("full.png"), Png(DrawNames({32, 24, uFull.data(), unique.data(), 12}, 1)));
  IndexedImage clash = DrawMap(bricks, 3, 2, [](int) { return 0; }).picture;
  clash.palette = DrawTileSet(bricks, 1).palette;
  clash.uRows[4 * 12 + 5] = 0x12; // cell (1, 0), line 4 of three colours with the rest
  clash.uRows[4 * 12 + 4] = 0x34;
  WriteBytes(Path("clash.png"), Png(clash));
  IndexedImage uneven = DrawMap(
                            bricks, 2, 2, [](int) { return 0; }, 2)
                            .picture;
  uneven.uRows[3 * 16 + 2] ^= 0x01; // pixel (5, 3) of a square at scale 2
  WriteBytes(Path("uneven.png"), Png(uneven));
  WriteBytes(Path("small.png"), Png(DrawMap(bricks, 16, 16, [](int) { return 0; }).picture));
  WriteSparseFile(Path("large.png"), (std::uint64_t{64} << 20) + 1);
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  const std::string map = R"(width="3" height="2" tilewidth="8" tileheight="8")";
  Write("iso.tmx", Tmx(TmxTileset() + TmxLayer("l", "1,1,1,1,1,1"), R"(orientation="isometric" )" + map));
  Write("two.tmx", Tmx(TmxTileset() + TmxLayer("a", "1,1,1,1,1,1") + TmxLayer("b", "1,1,1,1,1,1")));
  Write("tile16.tmx", Tmx(TmxTileset(1, 16) + TmxLayer("l", "1,1,1,1,1,1")));
  Write("count.tmx", Tmx(TmxTileset(1, 8, 255) + TmxLayer("l", "1,1,1,1,1,1")));
  Write("beyond.tmx", Tmx(TmxTileset() + TmxLayer("l", "1,1,1,1,1,257")));
  Write("flip.tmx", Tmx(TmxTileset() + TmxLayer("l", "1,1,2147483649,1,1,1")));
  Write("zlib.tmx", Tmx(TmxTileset() + TmxLayer("l", "eJxjZGBgAAAADAAD", "base64", " compression=\"zlib\"")));
  Write("short.tmx", Tmx(TmxTileset() + TmxLayer("l", "1,1,1,1,1")));
  Write("cut.tmx", Tmx(TmxTileset() + TmxLayer("l", "1,1,1,1,1,1")).substr(0, 150));
  Write("cut.tmj",
        Tmj(TmjTileset() + R"(, "layers":[)" + TmjLayer("l", "[1,1,1,1,1,1]") + "]").substr(0, 90));
  Write("csv.tmx", Tmx(TmxTileset() + TmxLayer("l", "1,1,1,1,1,1")));
  // Too costly to draw: 65 layers of 256 x 256 cells (their data empty, never read), and two
  // tileset files of 4.5 MiB each.
  std::string layers;
  for (int i = 0; i < 65; ++i) {
    layers += R"(<layer name="l" width="256" height="256"><data encoding="csv"/></layer>)"
              "\n";
  }
  Write("deep.tmx", Tmx(TmxTileset() + layers, R"(orientation="orthogonal" width="256" height="256" )"
                                               R"(tilewidth="8" tileheight="8")"));
  // Padded with white space rather than a comment, which wine's XmlLite cannot read at that length.
  const std::string padded = "<?xml version=\"1.0\"?>\n" + std::string(std::size_t{9} << 19u, ' ') + "\n" +
                             R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="4" )"
                             R"(columns="2"><image source="t.png" width="16" height="16"/></tileset>)"
                             "\n";
  Write("a.tsx", padded);
  Write("b.tsx", padded);
  Write("padded.tmx", Tmx(R"(<tileset firstgid="1" source="a.tsx"/>)"
                          "\n"
                          R"(<tileset firstgid="5" source="b.tsx"/>)"
                          "\n" +
                          TmxLayer("l", "1,1,1,5,5,5")));
  std::string ones = "1";
  for (int cell = 1; cell < 32 * 24; ++cell) {
    ones += ",1";
  }
  Write("screen.tmx", Tmx(TmxTileset() + TmxLayer("l", ones, "csv", "", 32, 24),
                          R"(orientation="orthogonal" width="32" height="24" tilewidth="8" tileheight="8")"));
  Write("huge.tmx", Tmx(TmxTileset() + TmxLayer("l", "1", "csv", "", 257, 1),
                        R"(orientation="orthogonal" width="257" height="1" tilewidth="8" tileheight="8")"));
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"odd.png"}, "15 x 16 pixels, no grid of cells of 8 x 8"},
      {{"big.png"}, "at most 256 x 256 cells"},
      {{"huge.png"},
       "32768 x 32768 pixels, more than the 2048 x 2048 allowed: at most 256 x 256 cells of 8 x 8"},
      {{"huge.png", "--banks", "3", "--scale", "16"},
       "more than the 4096 x 3072 allowed: at most 32 x 24 cells of 128 x 128 at --scale 16, a whole screen"},
      {{"full.png"}, "needs 320 tiles; there is room for 256; --banks 3 gives each third of the screen 256"},
      {{"many.png", "--banks", "3"}, "--banks 3 is for a whole screen"},
      {{"small.png", "--banks", "3"}, "the picture is 16 x 16 cells; --banks 3"},
      {{"csv.tmx", "--banks", "3"},
       "the map is 3 x 2 cells; --banks 3 is for a whole screen of 32 x 24 cells"},
      {{"many.png"}, "needs 320 tiles; there is room for 256"},
      {{"uneven.png", "--scale", "2"}, "pixel (5, 3) differs from pixel (4, 2), but at --scale 2"},
      {{"clash.png"}, "cell (1, 0), line 4 from pixel (8, 4) holds indices"},
      {{"iso.tmx"}, "orthogonal"},
      {{"two.tmx"},
       "more than one tile layer (layer \"a\" at line 4, layer \"b\" at line 9); name the one to read with "
       "--layer NAME"},
      {{"two.tmx", "--layer", "c"}, "c"},
      {{"tile16.tmx"}, "tile"},
      {{"count.tmx"}, "256"},
      {{"beyond.tmx"}, "cell"},
      {{"flip.tmx"}, "the cell at x 2, y 0 is flipped"},
      {{"zlib.tmx"}, "layer \"l\" at line 4: its zlib data is damaged (incorrect data check)"},
      {{"short.tmx"}, "5"},
      {{"cut.tmx"}, "line"},
      {{"cut.tmj"}, "JSON"},
      {{"huge.tmx"}, "256"},
      {{"large.png"}, "large.png: 67108865 bytes; an input may have at most 67108864 (64 MiB)"},
      {{"small.png", "--format", "bload"}, "the picture is 16 x 16 cells; a bload screen is 32 x 24"},
      {{"small.png", "--banks", "3", "--format", "bload"},
       "the picture is 16 x 16 cells; a bload screen is 32 x 24"},
      {{"screen.tmx", "--format", "bload"}, "a bload screen of a Tiled map needs --base TILES"},
      {{"small.png", "--format", "rom", "--pack", "zx0"},
       "the picture is 16 x 16 cells; a cartridge's screen is 32 x 24"},
      {{"screen.tmx", "--format", "rom"}, "a cartridge's screen of a Tiled map needs --base TILES"},
      {{"small.png", "--format", "rom", "--pack", "zx7"}, "--pack takes zx0 or zx0-classic, not 'zx7'"},
      {{"csv.tmx", "--tiles", "t.sc4"}, "--tiles for a Tiled map needs --base TILES"},
      {{"deep.tmx"}, "hold 4259840 cells; a map drawn from its tilesets holds at most 4194304 in all"},
      {{"padded.tmx"},
       "with the other tileset files the map names, holds 9437490 bytes; they may hold at most 8 MiB"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      args.push_back(fs::exists(Path(arg)) ? Path(arg) : arg);
    }
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    args.insert(args.end(), {Path("out.nam"), "--tiles", Path("out.sc4")});
    if (fs::path(c.args[0]).extension() != ".png") {
      args.resize(args.size() - 2);
    }
    const RunOutcome run = RunMap(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("out.nam")));
    EXPECT_FALSE(fs::exists(Path("out.sc4")));
    fs::remove(Path("out.nam"));
    fs::remove(Path("out.sc4"));
  }
}

// A tileset file that many tilesets of a map name is read once: two of 4.5 MiB would be refused.
TEST_F(MapCliTest, ReadsATilesetFileThatTilesetsShareOnce) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  WriteBytes(Path("t.png"), Png(DrawMap(Bricks(), 2, 2, [](int cell) { return cell; }).picture));
  Write("a.tsx", "<?xml version=\"1.0\"?>\n" + std::string(std::size_t{9} << 19u, ' ') + "\n" +
                     R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="4" columns="2">)"
                     R"(<image source="t.png" width="16" height="16"/></tileset>)"
                     "\n");
  Write("shared.tmx", Tmx(R"(<tileset firstgid="1" source="a.tsx"/>)"
                          "\n"
                          R"(<tileset firstgid="5" source="a.tsx"/>)"
                          "\n" +
                          TmxLayer("l", "1,2,3,5,6,8")));
  const RunOutcome run = RunMap({"--palette", Path("bricks.sc4"), "--tiles", Path("shared.sc4"),
                                 Path("shared.tmx"), Path("shared.nam")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("shared.nam")), (Bytes{0, 1, 2, 0, 1, 3}));
}

TEST_F(MapCliTest, ChoosesAPaletteAndMergesTilesSayingWhatEachDid) {
  WriteBytes(Path("noise.png"), NoisePng(16, 8, 28));
  const RunOutcome run = RunMap({"--palette", "auto", "--max-tiles", "20", "--tiles", Path("noise.sc4"),
                                 Path("noise.png"), Path("noise.nam")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string prefix = "zandrel-map: " + Path("noise.png") + ": ";
  EXPECT_NE(run.err.find(prefix + "--palette auto: the opaque pixels lie a mean CIEDE2000 distance of "),
            std::string::npos)
      << run.err;
  // Every row is fitted to the chosen palette, which is told as its own doing, not --fit's.
  EXPECT_NE(run.err.find(prefix + "--palette auto changed "), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("--fit changed"), std::string::npos) << run.err;
  // The merge is told against the drawing: it starts from the distance the palette left.
  std::smatch palette;
  ASSERT_TRUE(std::regex_search(run.err, palette, std::regex("a mean CIEDE2000 distance of ([0-9.]+) from")))
      << run.err;
  std::smatch merge;
  ASSERT_TRUE(std::regex_search(run.err, merge,
                                std::regex("--max-tiles 20: the picture used 128 tiles, now 20; the mean "
                                           "CIEDE2000 distance of its opaque pixels to the drawing rose by "
                                           "([0-9.]+), from ([0-9.]+) to ([0-9.]+)" +
                                           kNewline)))
      << run.err;
  EXPECT_EQ(merge[2].str(), palette[1].str());
  EXPECT_NEAR(std::stod(merge[1].str()), std::stod(merge[3].str()) - std::stod(merge[2].str()), 0.011);
  EXPECT_GT(std::stod(merge[1].str()), 0);
  const Bytes names = ReadBytes(Path("noise.nam"));
  EXPECT_EQ(std::set<std::uint8_t>(names.begin(), names.end()).size(), 20U);
  // A screen of more than 256 tiles in one bank is told both ways out.
  WriteBytes(Path("screen.png"), NoisePng(32, 24, 28));
  const RunOutcome many =
      RunMap({"--fit", "--tiles", Path("screen.sc4"), Path("screen.png"), Path("screen.nam")});
  EXPECT_EQ(many.status, 1);
  EXPECT_NE(
      many.err.find("needs 768 tiles; there is room for 256; --banks 3 gives each third of the screen 256 "
                    "tiles, or --max-tiles N merges the closest tiles until N are left"),
      std::string::npos)
      << many.err;
}

// --palette FILE reads the picture against that tile set's palette, by each pixel's colour.
TEST_F(MapCliTest, ReadsThePictureAgainstThePaletteOfATileSet) {
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  const Drawn map = DrawMap(Bricks(), 8, 4, [](int cell) { return (cell * 3) % 20; });
  WriteBytes(Path("map.png"), Png(map.picture));
  const RunOutcome run =
      RunMap({"--palette", Path("bricks.sc4"), "--tiles", Path("map.sc4"), Path("map.png"), Path("map.nam")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(DrawnAgain("map.nam", {"map.sc4"}, 8, 4), IndicesOf(map.picture));
  EXPECT_EQ(LoadTiles(Path("map.sc4")).uPalette, Bricks().uPalette);
  // A palette of black alone has none of the picture's colours.
  const Sc4Bytes black = Sc4BytesOf(TileSet{});
  WriteBytes(Path("black.sc4"), Bytes(black.begin(), black.end()));
  const RunOutcome off =
      RunMap({"--palette", Path("black.sc4"), "--tiles", Path("off.sc4"), Path("map.png"), Path("off.nam")});
  EXPECT_EQ(off.status, 1);
  EXPECT_NE(off.err.find("which is not in the palette"), std::string::npos) << off.err;
}

// --pack: the name table as one ZX0 stream of either version, named as the export names its
// packed tables, and unpacking to the table written without it.
TEST_F(MapCliTest, PacksTheNameTableAsTheExportPacksItsTables) {
  Write("level.tmx", Tmx(TmxTileset() + TmxLayer("ground", "1,2,3,\n4,5,6")));
  ASSERT_EQ(RunMap({Path("level.tmx"), Path("plain.nam")}).status, 0);
  const Bytes plain = ReadBytes(Path("plain.nam"));
  const std::pair<const char*, Zx0Version> packings[] = {{"zx0", Zx0Version::Current},
                                                         {"zx0-classic", Zx0Version::Classic}};
  for (const auto& [packing, version] : packings) {
    SCOPED_TRACE(packing);
    const RunOutcome run = RunMap({"--pack", packing, Path("level.tmx"), Path("level.nam")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes stream = ReadBytes(Path("level.nam"));
    const Zx0Unpacked unpacked = UnpackZx0(stream.data(), stream.size(), version, 65536);
    EXPECT_EQ(unpacked.bytes, plain);
  }
  ASSERT_EQ(RunMap({"--pack", "zx0", Path("level.tmx"), Path("level.asm")}).status, 0);
  const Bytes bytes = ReadBytes(Path("level.asm"));
  const std::string text(bytes.begin(), bytes.end());
  for (const char* line : {"level_names_zx0:\n", "level_names_zx0_size: equ ", "level_names_size: equ 6",
                           "level_names_width: equ 3"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
}

TEST_F(MapCliTest, RefusesThePaletteTilesAndPackingOptionsWhereTheyDoNotApply) {
  Write("level.tmx", Tmx(TmxTileset() + TmxLayer("ground", "1,2,3,\n4,5,6")));
  WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
  WriteBytes(Path("map.png"), Png(DrawMap(Bricks(), 2, 2, [](int) { return 5; }).picture));
  const std::string tmx = Path("level.tmx");
  const std::string png = Path("map.png");
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"--pack", "lz4", tmx}, "--pack takes zx0 or zx0-classic, not 'lz4'"},
      {{"--pack", "zx0", "--format", "bload", tmx}, "--pack cannot pack a BLOAD screen"},
      {{"--max-tiles", "0", png}, "--max-tiles takes a number of tiles from 1 to 256, not '0'"},
      {{"--max-tiles", "257", png}, "--max-tiles takes a number of tiles from 1 to 256, not '257'"},
      {{"--palette", "auto", "--base", Path("bricks.sc4"), png}, "--palette is for a picture without --base"},
      {{"--palette", "auto", tmx},
       "--palette and --max-tiles are for a picture, not a Tiled map of a tile set's numbers:"},
      {{"--max-tiles", "4", tmx},
       "--palette and --max-tiles are for a picture, not a Tiled map of a tile set's numbers:"},
      {{"--tileset", Path("out.tsx"), "--pack", "zx0", Path("bricks.sc4")}, "--pack is for a name table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    std::vector<std::string> args = c.args;
    if (args[0] != "--tileset") {
      args.push_back(Path("out.nam"));
    }
    const RunOutcome run = RunMap(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("zandrel-map: " + c.problem), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("out.nam")));
    EXPECT_FALSE(fs::exists(Path("out.tsx")));
  }
}

TEST_F(MapCliTest, NamesTheCellsOfADrawnMapAsTheyFirstAppearInEachThird) {
  const Sc4Bytes palette = Sc4BytesOf(DrawnPalette());
  WriteBytes(Path("palette.sc4"), Bytes(palette.begin(), palette.end()));
  for (const DrawnMap& map : DrawnMaps()) {
    SCOPED_TRACE(map.name);
    WriteDrawnMap(map, dir_);
    const RunOutcome run = RunMap({"--palette", Path("palette.sc4"), "--banks", "3", "--tiles",
                                   Path("map.sc4"), Path(map.name), Path("map.nam")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Path("map.nam")), NamesOfDrawing(ExpectedDrawing(map), 8));
  }
}

TEST_F(MapCliTest, DrawsTheLayersNamedAndOneBankOfASmallMap) {
  const Sc4Bytes palette = Sc4BytesOf(DrawnPalette());
  WriteBytes(Path("palette.sc4"), Bytes(palette.begin(), palette.end()));
  DrawnMap map = DrawnMaps().back();
  ASSERT_EQ(map.name, "layers.tmx");
  // 4 x 3 cells: few enough tiles for one bank.
  map.width = 4;
  map.height = 3;
  for (DrawnLayer& layer : map.layers) {
    layer.gids.resize(12);
  }
  WriteDrawnMap(map, dir_);
  for (const std::vector<std::string>& layers :
       {std::vector<std::string>{}, {"Ground", "Hidden"}, {"Over"}}) {
    std::vector<std::string> args = {"--palette",     Path("palette.sc4"), "--tiles",
                                     Path("map.sc4"), Path(map.name),      Path("map.nam")};
    for (const std::string& layer : layers) {
      args.insert(args.begin(), {"--layer", layer});
    }
    const RunOutcome run = RunMap(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Path("map.nam")), NamesOfDrawing(ExpectedDrawing(map, layers), 24));
  }
}

TEST_F(MapCliTest, DrawsTheClashPictureOfADrawnMapAsOfAPicture) {
  const DrawnMap map = DrawnMaps().back();
  WriteDrawnMap(map, dir_);
  const RunOutcome run = RunMap({"--banks", "3", "--show-clashes", Path("clashes.png"), "--tiles",
                                 Path("map.sc4"), Path(map.name), Path("map.nam")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes png = ReadBytes(Path("clashes.png"));
  DecodedImage clashes;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, clashes, fault), PngResult::Done) << fault.reason;
  EXPECT_EQ(clashes.width, map.width * map.tileWidth);
  EXPECT_EQ(clashes.height, map.height * map.tileHeight);
}

TEST_F(MapCliTest, RefusesADrawnMapWhoseTilesetsOrPicturesCannotBeRead) {
  DrawnMap map = DrawnMaps().back();
  WriteDrawnMap(map, dir_);
  const Bytes bytes = ReadBytes(Path("layers.tmx"));
  const std::string tmx(bytes.begin(), bytes.end());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = tmx;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  Write("nopicture.tmx", replaced("<image source=\"layers-0.png\"", "<nothing"));
  Write("lost.tmx", replaced("layers-0.png", "lost.png"));
  Write("badtsx.tmx", replaced("over.tsx", "bad.tsx"));
  Write("bad.tsx", "<tileset");
  Write("txt.tmx", replaced("over.tsx", "over.txt"));
  std::string beyond = tmx; // the first cell of the top layer past both tilesets
  const std::size_t first = beyond.find('\n', beyond.find("<data", beyond.find("name=\"Over\""))) + 1;
  beyond.replace(first, beyond.find(',', first) - first, "200");
  Write("beyond.tmx", beyond);
  Write("one.tmx", Tmx(TmxTileset() + TmxLayer("a", "1,1,1,1,1,1") + TmxLayer("b", "1,1,1,1,1,1")));
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"nopicture.tmx"}, "the tileset at line 3 names no picture; only a tileset of one picture is drawn"},
      {{"lost.tmx"}, "lost.png"},
      {{"badtsx.tmx"}, "bad.tsx: the XML is not well-formed"},
      {{"txt.tmx"}, "over.txt: is no Tiled tileset the map can name: a tileset ends in .tsx, .tsj or .json"},
      {{"beyond.tmx"}, "has gid 200, beyond the 64 tiles of the tileset at line"},
      {{"layers.tmx", "--layer", "Nowhere"}, "the map has no tile layer named \"Nowhere\""},
      {{"one.tmx", "--layer", "a", "--layer", "b"},
       "--layer is given once for a map whose gids are a tile set's numbers, not 'b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = {Path(c.args[0]), Path("out.nam")};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const RunOutcome run = RunMap(args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("out.nam")));
  }
}

} // namespace

namespace {

// A picture of 4 x 2 cells on the MSX2's palette: line l of each cell in row r is all MSX2
// colour 1 + (8r + l) mod 15, so that every colour but `without` (none where 0) is used and
// no row clashes; colour `without` is drawn as the next one.
RgbaImage Msx2Lines(int without) {
  RgbaImage image;
  image.width = 32;
  image.height = 16;
  for (int y = 0; y < image.height; ++y) {
    int entry = 1 + y % 15;
    entry = entry == without ? entry % 15 + 1 : entry;
    const Rgba colour = DrawnColour(kMsx2DefaultLevels[static_cast<std::size_t>(entry)]);
    for (int x = 0; x < image.width; ++x) {
      image.uRgba.insert(image.uRgba.end(), {colour.red, colour.green, colour.blue, 255});
    }
  }
  return image;
}

void SetPixel(RgbaImage& image, int x, int y, const Rgba& colour) {
  std::uint8_t* pixel = image.uRgba.data() + (static_cast<std::size_t>(y * image.width + x)) * 4;
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
  pixel[3] = colour.alpha;
}

} // namespace

namespace {

TEST_F(MapCliTest, NamesThePixelOfTheColourThatLeavesTheMsx2sPalette) {
  const Rgba stray = {250, 5, 5, 255};
  RgbaImage sixteen = Msx2Lines(0);
  SetPixel(sixteen, 19, 10, stray);
  WriteBytes(Path("sixteen.png"), Png(sixteen));
  // Without colour 8 (line 7), the stray colour takes entry 8 and the rest keep theirs.
  RgbaImage fifteen = Msx2Lines(8);
  SetPixel(fifteen, 19, 10, stray);
  SetPixel(fifteen, 30, 12, stray);
  WriteBytes(Path("fifteen.png"), Png(fifteen));
  WriteBytes(Path("msx2.png"), Png(Msx2Lines(0)));
  struct Case {
    const char* picture;
    std::vector<std::string> options;
    int status;
    std::string told; // empty where nothing is told
  };
  const Case cases[] = {
      {"sixteen.png",
       {},
       1,
       "the picture has 16 colours at the MSX2's levels (each channel taken as one of 8), and pixel (19, 10) "
       "in cell (2, 1) is the first of one the MSX2 default palette lacks, #FA0505; without --base"},
      {"fifteen.png",
       {},
       0,
       "the picture's colours are not all the MSX2's, so the palette is its own: the MSX2 default palette "
       "but "
       "entry 8, which holds the colours it lacks (the first, #FA0505, at pixel (19, 10) in cell (2, 1))" +
           kNewline},
      {"msx2.png", {}, 0, ""},
      // Black is all a palette of black holds: line 1, of the MSX2's colour 2, is off it.
      {"msx2.png", {"--palette", "black.sc4"}, 1, "pixel (0, 1) in cell (0, 0) has the colour #24DB24"},
  };
  const Sc4Bytes black = Sc4BytesOf(TileSet{});
  WriteBytes(Path("black.sc4"), Bytes(black.begin(), black.end()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    fs::remove(Path("out.sc4"));
    std::vector<std::string> args = {Path(c.picture), Path("out.nam"), "--tiles", Path("out.sc4")};
    for (const std::string& option : c.options) {
      args.push_back(fs::exists(Path(option)) ? Path(option) : option);
    }
    const RunOutcome run = RunMap(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.told.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    }
    if (c.status == 0) {
      std::array<Levels, 16> expected = kMsx2DefaultLevels;
      if (std::string(c.picture) == "fifteen.png") {
        expected[8] = PackLevels(7, 0, 0);
      }
      EXPECT_EQ(LoadTiles(Path("out.sc4")).uPalette, PaletteOfLevels(expected).uBytes);
    }
  }
}

// A picture of too many colours still has its clash picture: the rows of a colour the MSX2
// lacks as they are, the rest dimmed.
TEST_F(MapCliTest, DrawsTheRowsOffTheMsx2sPaletteOfAPictureOfTooManyColours) {
  RgbaImage noise = NoiseImage(16, 8, 5);
  for (int x = 0; x < 8; ++x) {
    SetPixel(noise, x, 3, {255, 255, 255, 255}); // the MSX2's white, line 3 of cell (0, 0)
  }
  WriteBytes(Path("noise.png"), Png(noise));
  const RunOutcome run = RunMap(
      {Path("noise.png"), Path("out.nam"), "--show-clashes", Path("shown.png"), "--tiles", Path("out.sc4")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("colours at the MSX2's levels"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.nam")));
  const Bytes png = ReadBytes(Path("shown.png"));
  DecodedImage shown;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 64, 64, shown, fault), PngResult::Done) << fault.reason;
  ASSERT_EQ(shown.width, 16);
  ASSERT_EQ(shown.height, 8);
  ASSERT_FALSE(shown.indexed);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto at = static_cast<std::size_t>(y * 16 + x) * 4;
      const bool dimmed = y == 3 && x < 8;
      const std::array<int, 3> expected =
          dimmed ? std::array<int, 3>{128, 128, 128}
                 : std::array<int, 3>{noise.uRgba[at], noise.uRgba[at + 1], noise.uRgba[at + 2]};
      EXPECT_EQ((std::array<int, 3>{shown.uPixels[at], shown.uPixels[at + 1], shown.uPixels[at + 2]}),
                expected)
          << x << ", " << y;
    }
  }
}

// What is wrong with the input is told before an option it cannot take, or a search it needs
// not make.
TEST_F(MapCliTest, ToldWhatIsWrongWithTheInputBeforeTheOptions) {
  const std::string cells = R"(width="3" height="2" tilewidth="8" tileheight="8")";
  Write("hex.tmx",
        Tmx(TmxTileset() + TmxLayer("l", "1,1,1,1,1,1"),
            R"(orientation="hexagonal" hexsidelength="4" staggeraxis="y" staggerindex="odd" )" + cells));
  Write("odd.tmx", Tmx(TmxTileset(1, 31) + TmxLayer("l", "1,1,1,1,1,1"),
                       R"(orientation="orthogonal" width="3" height="2" tilewidth="31" tileheight="31")"));
  Write("objects.tmx", Tmx(TmxTileset() + "<objectgroup id=\"2\" name=\"things\"/>\n"));
  RgbaImage sixteen = Msx2Lines(0);
  SetPixel(sixteen, 19, 10, {250, 5, 5, 255});
  WriteBytes(Path("sixteen.png"), Png(sixteen));
  // Levels of 128 x 128 and 256 x 256 cells, whose names or metatiles alone pass a cartridge.
  for (const int side : {1024, 2048}) {
    RgbaImage level;
    level.width = side;
    level.height = side;
    level.uRgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 255);
    WriteBytes(Path("level" + std::to_string(side) + ".png"), Png(level));
  }
  struct Case {
    std::vector<std::string> args;
    const char* told;
  };
  const Case cases[] = {
      {{"hex.tmx", "--palette", "auto"}, "orthogonal"},
      {{"hex.tmx", "--show-clashes", "shown.png"}, "orthogonal"},
      {{"odd.tmx", "--max-tiles", "4"}, "31"},
      {{"objects.tmx", "--palette", "auto"}, "tile layer"},
      {{"objects.tmx", "--show-clashes", "shown.png"}, "tile layer"},
      {{"sixteen.png", "--format", "rom"}, "the picture is 4 x 2 cells; a cartridge's screen is 32 x 24"},
      {{"sixteen.png", "--format", "bload", "--palette", "auto"},
       "the picture is 4 x 2 cells; a bload screen is 32 x 24"},
      {{"sixteen.png", "--banks", "3"}, "the picture is 4 x 2 cells; --banks 3 is for a whole screen"},
      {{"level1024.png", "--format", "rom", "--palette", "auto"},
       "the cartridge would take at least 19272 bytes, the level's 16384 names before any tile"},
      {{"level2048.png", "--format", "rom", "--metatiles", "2x2", "--palette", "auto"},
       "the cartridge would take at least 19272 bytes, the level's 16384 metatiles before any tile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args = {Path(c.args[0]), Path("out.nam"), "--tiles", Path("out.sc4")};
    for (std::size_t i = 1; i < c.args.size(); ++i) {
      args.push_back(c.args[i] == "shown.png" ? Path(c.args[i]) : c.args[i]);
    }
    const RunOutcome run = RunMap(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("for a picture"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("usage"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("colours"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("out.nam")));
    EXPECT_FALSE(fs::exists(Path("shown.png")));
  }
}

// A picture of a whole screen at scale 2 is read so where the output is a screen, and named
// where the map it makes at scale 1 is refused.
TEST_F(MapCliTest, FindsTheScaleOfAWholeScreen) {
  const TileSet bricks = Bricks();
  WriteBytes(Path("screen.png"), Png(DrawMap(
                                         bricks, 32, 24, [](int cell) { return cell % 200; }, 2)
                                         .picture));
  const RunOutcome rom = RunMap({Path("screen.png"), Path("out.rom"), "--tiles", Path("out.sc4")});
  EXPECT_EQ(rom.status, 0) << rom.err;
  const RunOutcome bload = RunMap({Path("screen.png"), Path("screen.bin"), "--format", "bload"});
  EXPECT_EQ(bload.status, 0) << bload.err;
  const RunOutcome third =
      RunMap({Path("screen.png"), Path("third.nam"), "--banks", "3", "--tiles", Path("third.sc4")});
  EXPECT_EQ(third.status, 0) << third.err;
  // Noise of 2 x 2 squares, which at scale 1 is refused.
  const RgbaImage small = NoiseImage(256, 192, 7);
  RgbaImage doubled;
  doubled.width = 512;
  doubled.height = 384;
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 512; ++x) {
      const std::uint8_t* pixel = small.uRgba.data() + static_cast<std::size_t>((y / 2) * 256 + x / 2) * 4;
      doubled.uRgba.insert(doubled.uRgba.end(), pixel, pixel + 4);
    }
  }
  WriteBytes(Path("noise.png"), Png(doubled));
  const std::string hint =
      "zandrel-map: " + Path("noise.png") + ": at --scale 2 it is a whole screen of 32 x 24 cells" + kNewline;
  const RunOutcome map = RunMap({Path("noise.png"), Path("out.nam"), "--tiles", Path("out.sc4")});
  EXPECT_EQ(map.status, 1);
  EXPECT_NE(map.err.find(hint), std::string::npos) << map.err;
  const RunOutcome fitted = RunMap({Path("noise.png"), Path("out.nam"), "--fit", "--tiles", Path("out.sc4")});
  EXPECT_EQ(fitted.status, 1);
  EXPECT_NE(fitted.err.find("needs 3072 tiles; there is room for 256; --max-tiles N merges the closest tiles "
                            "until N are left" +
                            kNewline + hint),
            std::string::npos)
      << fitted.err;
  const RunOutcome scaled =
      RunMap({Path("noise.png"), Path("out.nam"), "--scale", "2", "--tiles", Path("out.sc4")});
  EXPECT_EQ(scaled.status, 1);
  EXPECT_EQ(scaled.err.find("--scale 2 it is"), std::string::npos) << scaled.err;
  // A screen is read at the scale found, so it is not told to take it.
  const RunOutcome found = RunMap({Path("noise.png"), Path("out.rom")});
  EXPECT_EQ(found.status, 1);
  EXPECT_NE(found.err.find("512 colours"), std::string::npos) << found.err;
  EXPECT_EQ(found.err.find("--scale 2 it is"), std::string::npos) << found.err;
  // A map too large at scale 1 is told the least scale it fits at, from its header alone.
  WriteBytes(Path("wide.png"), HugeFile(4096, 2048));
  const RunOutcome wide = RunMap({Path("wide.png"), Path("out.nam"), "--tiles", Path("out.sc4")});
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.err.find("at most 256 x 256 cells of 8 x 8 at --scale 1" + kNewline + "zandrel-map: " +
                          Path("wide.png") + ": at --scale 2 it is a map of 256 x 128 cells" + kNewline),
            std::string::npos)
      << wide.err;
}

// A drawn map's messages name its own pixels, cells, layers and tiles.
TEST_F(MapCliTest, NamesTheCellLayerAndTileOfADrawnMap) {
  const DrawnMap map = DrawnMaps().back();
  WriteDrawnMap(map, dir_);
  TileSet black{};
  const Sc4Bytes blackBytes = Sc4BytesOf(black);
  WriteBytes(Path("black.sc4"), Bytes(blackBytes.begin(), blackBytes.end()));
  // The first opaque pixel, and the top layer drawn with a tile in its cell.
  const RgbaImage drawing = ExpectedDrawing(map);
  int first = 0;
  while (PixelOf(drawing, first % drawing.width, first / drawing.width).alpha == 0) {
    ++first;
  }
  const int x = first % drawing.width;
  const int y = first / drawing.width;
  const std::size_t cell =
      static_cast<std::size_t>(y / map.tileHeight) * static_cast<std::size_t>(map.width) +
      static_cast<std::size_t>(x / map.tileWidth);
  std::string layer;
  std::uint32_t gid = 0;
  for (const DrawnLayer& each : map.layers) {
    if (each.visible && (each.gids[cell] & 0x0FFFFFFFu) != 0) {
      layer = each.name;
      gid = each.gids[cell] & 0x0FFFFFFFu;
    }
  }
  std::uint32_t firstGid = 0;
  for (const DrawnTileset& tileset : map.tilesets) {
    firstGid = tileset.firstGid <= gid ? std::max(firstGid, tileset.firstGid) : firstGid;
  }
  const RunOutcome off =
      RunMap({Path(map.name), Path("out.nam"), "--palette", Path("black.sc4"), "--tiles", Path("out.sc4")});
  EXPECT_EQ(off.status, 1);
  const std::string place = "the map's pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") in its cell (" + std::to_string(x / map.tileWidth) + ", " +
                            std::to_string(y / map.tileHeight) + "), where layer \"" + layer + "\" at ";
  EXPECT_NE(off.err.find(place), std::string::npos) << off.err;
  EXPECT_NE(off.err.find(" shows tile " + std::to_string(gid - firstGid) + " of "), std::string::npos)
      << off.err;
  EXPECT_NE(off.err.find("has the colour #"), std::string::npos) << off.err;
  // Its palette, its own, and its tiles merged are the map's.
  const RunOutcome own =
      RunMap({Path(map.name), Path("out.nam"), "--max-tiles", "4", "--tiles", Path("out.sc4")});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.err.find(": the map's colours are not all the MSX2's, so the palette is its own: "),
            std::string::npos)
      << own.err;
  EXPECT_NE(own.err.find(place), std::string::npos) << own.err;
  EXPECT_NE(own.err.find(": --max-tiles 4: the map used "), std::string::npos) << own.err;
  EXPECT_EQ(own.err.find("picture"), std::string::npos) << own.err;
  // Its thirds are of its pixels' rows, not of 8 x 8 cells, and a screen is of pixels.
  DrawnMap small = map;
  small.name = "small.tmx";
  small.height = map.height / 2;
  for (DrawnLayer& cut : small.layers) {
    cut.gids.resize(static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height));
  }
  WriteDrawnMap(small, dir_);
  const RunOutcome half = RunMap(
      {Path("small.tmx"), Path("out.nam"), "--max-tiles", "4", "--banks", "3", "--tiles", Path("out.sc4")});
  EXPECT_EQ(half.status, 1);
  EXPECT_NE(half.err.find(": the map is 256 x 96 pixels; --banks 3 is for a whole screen of 256 x 192"),
            std::string::npos)
      << half.err;
  const RunOutcome thirds = RunMap(
      {Path(map.name), Path("out.nam"), "--max-tiles", "4", "--banks", "3", "--tiles", Path("out.sc4")});
  EXPECT_EQ(thirds.status, 0) << thirds.err;
  EXPECT_NE(thirds.err.find(": --max-tiles 4: third 2 (pixel rows 64 to 127) used "), std::string::npos)
      << thirds.err;
}

} // namespace
