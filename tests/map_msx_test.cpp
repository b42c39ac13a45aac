// zandrel-map's BLOAD screens and cartridges on the emulated MSX2: each pixel shown must have the colour
// index of the picture the screen was made of, for one bank and for three, and for a Tiled map drawn with its
// base's tiles, and for Tiled maps of every shape drawn from their tilesets' pictures, against
// Tiled's own tmxrasterizer picture of the same map.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drawn_maps.h"
#include "msx_shots.h"
#include "picture/colour_levels.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "run_zandrel.h"
#include "test_files.h"
#include "tiled_test_maps.h"
#include "tileset/sc4_format.h"

namespace {

// 256 tiles that all differ, each its own pattern in row `line`, in colours 1 to 15 on 0, and a
// palette of 16 colours that all differ, so that each colour of a shot names its index.
TileSet UniqueTiles(std::size_t line, unsigned seed) {
  std::mt19937 random(seed);
  TileSet tiles{};
  for (std::size_t row = 0; row < kPatternsSize; ++row) {
    tiles.uPatterns[row] = static_cast<std::uint8_t>(random());
    tiles.uColours[row] = static_cast<std::uint8_t>(random() % 15 + 1);
  }
  for (std::size_t tile = 0; tile < 256; ++tile) {
    tiles.uPatterns[tile * 8 + line] = static_cast<std::uint8_t>(tile);
    tiles.uColours[tile * 8 + line] = 0x0F; // clear pixels transparent
  }
  for (unsigned i = 0; i < 16; ++i) {
    tiles.uPalette[std::size_t{2} * i] = static_cast<std::uint8_t>((i & 7u) << 4 | ((i * 3) & 7u));
    tiles.uPalette[std::size_t{2} * i + 1] = static_cast<std::uint8_t>((i >> 3) * 5 + 1);
  }
  return tiles;
}

std::vector<int> IndicesOf(const IndexedImage& image) {
  std::vector<int> indices;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t pair = image.uRows[static_cast<std::size_t>(y * image.width + x) / 2];
      indices.push_back(x % 2 == 0 ? pair >> 4 : pair & 0x0F);
    }
  }
  return indices;
}

class MapMsxTest : public FileTest {
protected:
  void SetUp() override {
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    SKIP_OR_FAIL_WHERE_MISSING(MissingEmulator());
    FileTest::SetUp();
  }

  static RunOutcome RunMap(const std::vector<std::string>& args) {
    RunOptions options;
    options.executable = ZANDREL_MAP_EXE;
    return RunZandrel(args, options);
  }

  // The BLOAD screen, or the cartridge where `shown` ends in .rom.
  void ExpectShownAs(const std::string& shownFile, const IndexedImage& picture, const TileSet& palette) {
    const Bytes sc4(palette.uPalette.begin(), palette.uPalette.end());
    const bool rom = shownFile.size() > 4 && shownFile.substr(shownFile.size() - 4) == ".rom";
    const std::vector<int> shown =
        rom ? ShownByCartridge(shownFile, sc4, dir_) : ShownOnMsx(shownFile, sc4, dir_);
    const std::vector<int> drawn = IndicesOf(picture);
    ASSERT_EQ(shown.size(), drawn.size());
    int differ = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      differ += shown[i] == drawn[i] ? 0 : 1;
    }
    EXPECT_EQ(differ, 0) << "pixels of the MSX's screen differ from the picture";
  }
};

// A screen of random names in one bank or three, shown from the BLOAD screen or from the
// cartridge raw and with both packings; one emulator each, so that they boot side by side.
struct ScreenCase {
  const char* name;
  const char* banks;
  int bankHeight;
  std::vector<std::string> output;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.banks << " banks " << c.name; }

class MapMsxScreenTest : public MapMsxTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MapMsxScreenTest, ShowsThePicturesScreenForOneBankAndForThree) {
  const ScreenCase& c = GetParam();
  const std::array<TileSet, 3> thirds = {UniqueTiles(0, 1), UniqueTiles(3, 2), UniqueTiles(6, 3)};
  std::mt19937 random(7); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same names every run
  std::vector<std::uint8_t> uNames(std::size_t{32} * 24);
  for (std::uint8_t& uName : uNames) {
    uName = static_cast<std::uint8_t>(random());
  }
  const IndexedImage picture = DrawNames({32, 24, uNames.data(), thirds.data(), c.bankHeight}, 1);
  Bytes png;
  PngFault fault;
  ASSERT_EQ(EncodePng(picture, png, fault), PngResult::Done);
  WriteBytes(Path("screen.png"), png);
  const RunOutcome run =
      RunMap({"--banks", c.banks, c.output[0], c.output[1], Path("screen.png"), Path(c.output[2])});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectShownAs(Path(c.output[2]), picture, thirds[0]);
}

std::vector<ScreenCase> ScreenCases() {
  const std::vector<std::pair<const char*, std::vector<std::string>>> outputs = {
      {"bload", {"--format", "bload", "SCREEN.SC4"}},
      {"rom", {"--format", "rom", "screen.rom"}},
      {"rom_zx0", {"--pack", "zx0", "screen.rom"}},
      {"rom_zx0_classic", {"--pack", "zx0-classic", "screen.rom"}}};
  std::vector<ScreenCase> cases;
  for (const auto& [banks, bankHeight] : {std::pair<const char*, int>{"1", 0}, {"3", 8}}) {
    for (const auto& [name, output] : outputs) {
      cases.push_back({name, banks, bankHeight, output});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Banks, MapMsxScreenTest, ::testing::ValuesIn(ScreenCases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& shown) {
                           return std::string(shown.param.banks) + "_banks_" + shown.param.name;
                         });

TEST_F(MapMsxTest, ShowsATiledMapsScreenInItsBasesTiles) {
  const TileSet tiles = UniqueTiles(2, 4);
  const Sc4Bytes sc4 = Sc4BytesOf(tiles);
  std::mt19937 random(9); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same names every run
  std::vector<std::uint8_t> uNames(std::size_t{32} * 24);
  std::string csv;
  for (std::size_t cell = 0; cell < uNames.size(); ++cell) {
    uNames[cell] = static_cast<std::uint8_t>(random());
    csv += (cell == 0 ? "" : ",") + std::to_string(uNames[cell] + 1);
  }
  WriteBytes(Path("tiles.sc4"), Bytes(sc4.begin(), sc4.end()));
  const std::string map =
      Tmx(TmxTileset() + TmxLayer("screen", csv, "csv", "", 32, 24),
          R"(orientation="orthogonal" width="32" height="24" tilewidth="8" tileheight="8")");
  WriteBytes(Path("screen.tmx"), Bytes(map.begin(), map.end()));
  const RunOutcome run =
      RunMap({"--base", Path("tiles.sc4"), "--format", "bload", Path("screen.tmx"), Path("SCREEN.SC4")});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectShownAs(Path("SCREEN.SC4"), DrawNames({32, 24, uNames.data(), &tiles, 0}, 1), tiles);
}

// Tiled's own picture of the map in `dir`, as each pixel's index in DrawnPalette(): -1 for a
// colour of none.
std::vector<int> RasterizedIndices(const std::string& dir, const std::string& map) {
  const std::string command =
      "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer '" + map + "' tiled.png >>tiled.log 2>&1";
  if (std::system(command.c_str()) != 0) { // NOLINT(cert-env33-c): Tiled's own program, through the shell
    ADD_FAILURE() << command;
    return {};
  }
  const Bytes png = ReadBytes(dir + "/tiled.png");
  DecodedImage drawn;
  PngFault fault;
  if (DecodePng(png.data(), png.size(), 4096, 4096, drawn, fault) != PngResult::Done || drawn.indexed) {
    ADD_FAILURE() << "tmxrasterizer wrote no RGBA picture: " << fault.reason;
    return {};
  }
  const TileSet palette = DrawnPalette();
  std::vector<int> indices;
  for (std::size_t at = 0; at < drawn.uPixels.size(); at += 4) {
    const Rgba pixel = {drawn.uPixels[at], drawn.uPixels[at + 1], drawn.uPixels[at + 2],
                        drawn.uPixels[at + 3]};
    int index = -1;
    for (int i = 1; i < 16; ++i) {
      const Rgba colour = DrawnColour(LevelsOfEntry(palette.uPalette, i));
      if (pixel.alpha == 255 && pixel.red == colour.red && pixel.green == colour.green &&
          pixel.blue == colour.blue) {
        index = i;
      }
    }
    indices.push_back(index);
  }
  return indices;
}

// Each shape of map, by its file's name, on an emulator of its own, so that they boot side by side.
class MapMsxShapeTest : public MapMsxTest, public ::testing::WithParamInterface<std::string> {};

std::vector<std::string> ShapeNames() {
  std::vector<std::string> names;
  for (const DrawnMap& map : DrawnMaps()) {
    names.push_back(map.name);
  }
  return names;
}

TEST_P(MapMsxShapeTest, ShowsEveryShapeOfTiledMapAsTiledDrawsIt) {
  // NOLINTNEXTLINE(cert-env33-c): whether Tiled's program is there, through the shell
  if (std::system("command -v tmxrasterizer >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "Tiled's tmxrasterizer is not installed (scripts/setup tests installs it)";
  }
  const std::vector<DrawnMap> maps = DrawnMaps();
  const auto found =
      std::find_if(maps.begin(), maps.end(), [](const DrawnMap& map) { return map.name == GetParam(); });
  ASSERT_NE(found, maps.end());
  const DrawnMap& map = *found;
  const Sc4Bytes palette = Sc4BytesOf(DrawnPalette());
  const auto colours = DrawnPalette().uPalette;
  WriteBytes(Path("palette.sc4"), Bytes(palette.begin(), palette.end()));
  WriteDrawnMap(map, dir_);
  const std::vector<int> tiled = RasterizedIndices(dir_, map.name);
  ASSERT_EQ(tiled.size(), std::size_t{256} * 192);
  // Each third numbered on its own, as a screen of random cells needs.
  const RunOutcome run = RunMap({"--palette", Path("palette.sc4"), "--banks", "3", "--format", "bload",
                                 Path(map.name), Path("SCREEN.SC4")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<int> shown = ShownOnMsx(Path("SCREEN.SC4"), Bytes(colours.begin(), colours.end()), dir_);
  ASSERT_EQ(shown.size(), tiled.size());
  int differ = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    differ += shown[i] == tiled[i] ? 0 : 1;
  }
  EXPECT_EQ(differ, 0) << "pixels of the MSX's screen differ from Tiled's picture of the map";
}

INSTANTIATE_TEST_SUITE_P(Shapes, MapMsxShapeTest, ::testing::ValuesIn(ShapeNames()),
                         [](const ::testing::TestParamInfo<std::string>& shown) {
                           std::string name = shown.param;
                           for (char& c : name) {
                             c = c == '.' ? '_' : c;
                           }
                           return name;
                         });

} // namespace
