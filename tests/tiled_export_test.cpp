// The readers on maps that Tiled itself wrote, and a tileset of the writer as Tiled draws it.
// Tiled's command line runs without a display on Qt's offscreen platform. Where Tiled is not
// installed the tests are skipped; scripts/setup tests installs it, so CI runs them.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "png_fixtures.h"
#include "run_zandrel.h"
#include "test_files.h"
#include "tiled/tiled_map.h"
#include "tiled/tiled_tileset.h"
#include "tiled_test_maps.h"
#include "tileset/sc4_format.h"

namespace {

constexpr int kScale = 2;
constexpr int kWidth = 5;
constexpr int kHeight = 3;
constexpr std::uint8_t kEmpty = 9;
// Gids of a map whose tileset starts at gid 1: every corner of the tileset, an empty cell.
const std::vector<std::uint32_t> kGids = {1, 2, 17, 0, 256, 100, 0, 3, 255, 129, 16, 33, 1, 1, 241};

// Where (x, y) is in a picture of rows of `width`.
std::size_t Offset(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

std::vector<std::uint8_t> ExpectedNames() {
  std::vector<std::uint8_t> names;
  names.reserve(kGids.size());
  for (const std::uint32_t gid : kGids) {
    names.push_back(gid == 0 ? kEmpty : static_cast<std::uint8_t>(gid - 1));
  }
  return names;
}

std::string Csv() {
  std::string text;
  for (std::size_t i = 0; i < kGids.size(); ++i) {
    text += std::to_string(kGids[i]) + (i + 1 == kGids.size() ? "" : i % kWidth == kWidth - 1 ? ",\n" : ",");
  }
  return text;
}

// Deflated by zlib itself, with zlib's header or gzip's.
Bytes Deflated(const Bytes& raw, bool gzip) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
  Bytes packed(deflateBound(&stream, raw.size()) + 32);
  stream.next_in = const_cast<Bytef*>(raw.data()); // zlib only reads it
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

Bytes Zstd(const Bytes& raw) {
  Bytes packed(ZSTD_compressBound(raw.size()));
  packed.resize(ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 19));
  return packed;
}

std::string SourceMap(const std::string& data, const std::string& encoding, const std::string& extra = "") {
  return Tmx(
      "<tileset firstgid=\"1\" source=\"t.tsx\"/>\n" +
          TmxLayer("ground", data, encoding, extra, kWidth, kHeight),
      R"(orientation="orthogonal" renderorder="right-down" width="5" height="3" tilewidth="16" tileheight="16")");
}

class TiledExportTest : public FileTest {
protected:
  void SetUp() override {
    // NOLINTNEXTLINE(cert-env33-c): the test runs Tiled's own programs, through the shell
    if (std::system("command -v tiled >/dev/null 2>&1 && command -v tmxrasterizer >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "Tiled's tiled and tmxrasterizer are not installed (scripts/setup tests installs them)";
    }
    FileTest::SetUp();
    Sc4Bytes sc4{};
    const Bytes sample = SampleSc4();
    std::copy(sample.begin(), sample.end(), sc4.begin());
    tiles_ = DrawTileSet(TileSetOfSc4(sc4), kScale);
    std::vector<std::uint8_t> png;
    PngFault fault;
    ASSERT_EQ(EncodePng(tiles_, png, fault), PngResult::Done) << fault.reason;
    WriteBytes(Path("t.png"), png);
    std::string tileset;
    ASSERT_TRUE(WriteTiledTileset("t.png", kScale, tileset));
    WriteText("t.tsx", tileset);
    WriteText("csv.tmx", SourceMap(Csv(), "csv"));
    WriteText("base64.tmx", SourceMap(Base64(kGids), "base64"));
  }

  void WriteText(const std::string& name, const std::string& text) {
    WriteBytes(Path(name), Bytes(text.begin(), text.end()));
  }

  std::string ReadText(const std::string& name) {
    const Bytes bytes = ReadBytes(Path(name));
    return {bytes.begin(), bytes.end()};
  }

  // Runs one of Tiled's programs in the test's directory; its output goes to a log there.
  ::testing::AssertionResult RunTiled(const std::string& arguments) {
    const std::string command =
        "cd '" + dir_ + "' && QT_QPA_PLATFORM=offscreen " + arguments + " >>tiled.log 2>&1";
    if (std::system(command.c_str()) != 0) { // NOLINT(cert-env33-c)
      return ::testing::AssertionFailure() << command << "\n" << ReadText("tiled.log");
    }
    return ::testing::AssertionSuccess();
  }

  MapResult ReadMap(const std::string& name, TiledMap& map, MapFault& fault) {
    const Bytes bytes = ReadBytes(Path(name));
    return ReadTiledMap(bytes.data(), bytes.size(), *TiledSyntaxOfName(name.c_str()), nullptr, kEmpty, map,
                        fault);
  }

  void ExpectNames(const std::string& name, const std::string& tilesetSource) {
    TiledMap map;
    MapFault fault;
    ASSERT_EQ(ReadMap(name, map, fault), MapResult::Read) << name << ": " << fault.reason;
    EXPECT_EQ(map.width, kWidth) << name;
    EXPECT_EQ(map.height, kHeight) << name;
    EXPECT_EQ(map.scale, kScale) << name;
    EXPECT_EQ(map.names, ExpectedNames()) << name;
    EXPECT_EQ(map.tilesetSource, tilesetSource) << name;
  }

  IndexedImage tiles_;
};

TEST_F(TiledExportTest, ReadsTheSameNamesFromEveryFormatTiledWrites) {
  ASSERT_TRUE(RunTiled("tiled --export-map csv.tmx csv.tmj"));
  ASSERT_TRUE(RunTiled("tiled --export-map csv.tmj csv-again.tmx"));
  ASSERT_TRUE(RunTiled("tiled --export-map --embed-tilesets csv.tmx embedded.tmx"));
  ASSERT_TRUE(RunTiled("tiled --export-map --embed-tilesets csv.tmx embedded.json"));
  ASSERT_TRUE(RunTiled("tiled --export-map base64.tmx base64.tmj"));
  ASSERT_TRUE(RunTiled("tiled --export-map base64.tmj base64-again.tmx"));
  // Each file is in the format it is meant to test, as Tiled keeps the format it read.
  EXPECT_NE(ReadText("csv-again.tmx").find("encoding=\"csv\""), std::string::npos);
  EXPECT_NE(ReadText("csv.tmj").find("\"data\":[1, 2, 17"), std::string::npos);
  EXPECT_NE(ReadText("base64-again.tmx").find("encoding=\"base64\""), std::string::npos);
  EXPECT_NE(ReadText("base64.tmj").find("\"encoding\":\"base64\""), std::string::npos);
  EXPECT_NE(ReadText("embedded.tmx").find("tilecount=\"256\""), std::string::npos);
  for (const char* name :
       {"csv.tmx", "csv.tmj", "csv-again.tmx", "base64.tmx", "base64.tmj", "base64-again.tmx"}) {
    ExpectNames(name, "t.tsx");
  }
  ExpectNames("embedded.tmx", "");
  ExpectNames("embedded.json", "");
  const Bytes tileset = ReadBytes(Path("t.tsx"));
  MapFault fault;
  EXPECT_EQ(CheckTiledTileset(tileset.data(), tileset.size(), TiledSyntax::Xml, kScale, fault),
            MapResult::Read)
      << fault.reason;
}

TEST_F(TiledExportTest, GivesTheTileNumbersOfTiledsOwnCsv) {
  // Tiled's CSV export holds each cell's tile number in its tileset, -1 for an empty cell.
  ASSERT_TRUE(RunTiled("tiled --export-map csv.tmx tiles.csv"));
  std::string text = ReadText("tiles.csv");
  std::replace(text.begin(), text.end(), '\n', ',');
  std::istringstream csv(text);
  std::vector<std::uint8_t> numbers;
  for (std::string value; std::getline(csv >> std::ws, value, ',');) {
    const int number = std::stoi(value);
    numbers.push_back(number == -1 ? kEmpty : static_cast<std::uint8_t>(number));
  }
  EXPECT_EQ(numbers, ExpectedNames());
}

// Each compression Tiled writes, made by the libraries themselves: Tiled keeps the map's own in
// the files it writes, and reads the stream, so the test's own compression is sound.
TEST_F(TiledExportTest, ReadsTheCompressedLayersTiledWrites) {
  const Bytes cells = GidBytes(kGids);
  const std::pair<const char*, Bytes> streams[] = {
      {"zlib", Deflated(cells, false)}, {"gzip", Deflated(cells, true)}, {"zstd", Zstd(cells)}};
  for (const auto& [method, stream] : streams) {
    const std::string name = method;
    WriteText(name + ".tmx", SourceMap(Base64Bytes(stream), "base64", " compression=\"" + name + "\""));
    ASSERT_TRUE(RunTiled("tiled --export-map " + name + ".tmx " + name + ".tmj"));
    ASSERT_TRUE(RunTiled("tiled --export-map " + name + ".tmj " + name + "-again.tmx"));
    EXPECT_NE(ReadText(name + ".tmj").find("\"compression\":\"" + name + "\""), std::string::npos);
    for (const std::string& file : {name + ".tmx", name + ".tmj", name + "-again.tmx"}) {
      ExpectNames(file, "t.tsx");
    }
    ASSERT_TRUE(RunTiled("tiled --export-map " + name + ".tmj " + name + ".csv"));
    EXPECT_EQ(ReadText(name + ".csv").substr(0, 8), "0,1,16,-") << name;
  }
}

TEST_F(TiledExportTest, DrawsTheWrittenTilesetAsTheTilesOfTheNames) {
  ASSERT_TRUE(RunTiled("tmxrasterizer csv.tmx drawn.png"));
  const Bytes png = ReadBytes(Path("drawn.png"));
  DecodedImage drawn;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, drawn, fault), PngResult::Done) << fault.reason;
  const int tile = 8 * kScale;
  ASSERT_EQ(drawn.width, kWidth * tile);
  ASSERT_EQ(drawn.height, kHeight * tile);
  ASSERT_FALSE(drawn.indexed);
  const std::vector<std::uint8_t> names = ExpectedNames();
  int differ = 0;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const std::size_t cell = Offset(x / tile, y / tile, kWidth);
      const std::uint8_t* got = &drawn.uPixels[Offset(x, y, drawn.width) * 4];
      Rgba want; // an empty cell is transparent
      if (kGids[cell] != 0) {
        const int tx = names[cell] % 16 * tile + x % tile;
        const int ty = names[cell] / 16 * tile + y % tile;
        const std::uint8_t pair = tiles_.uRows[Offset(tx / 2, ty, (tiles_.width + 1) / 2)];
        want = tiles_.palette[tx % 2 == 0 ? pair >> 4 : pair & 0x0F];
      }
      const bool same =
          got[3] == want.alpha &&
          (want.alpha == 0 || (got[0] == want.red && got[1] == want.green && got[2] == want.blue));
      differ += same ? 0 : 1;
    }
  }
  EXPECT_EQ(differ, 0) << "pixels of Tiled's drawing differ from the tiles of the names";
}

// zandrel-map's own tileset, drawn by Tiled, and its map read back through the XML Tiled was
// given and the JSON Tiled wrote.
TEST_F(TiledExportTest, DrawsAMapOfZandrelMapsTilesetAsThePreviewDrawsItsNames) {
  WriteBytes(Path("in.sc4"), SampleSc4());
  RunOptions options;
  options.executable = ZANDREL_MAP_EXE;
  const RunOutcome tileset =
      RunZandrel({"--tileset", Path("m.tsx"), "--scale", "2", Path("in.sc4")}, options);
  ASSERT_EQ(tileset.status, 0) << tileset.err;
  std::vector<std::uint32_t> gids = kGids;
  std::replace(gids.begin(), gids.end(), 0u, 77u);
  std::string csv;
  for (std::size_t i = 0; i < gids.size(); ++i) {
    csv += (i == 0 ? "" : ",") + std::to_string(gids[i]);
  }
  std::string map = SourceMap(csv, "csv");
  map.replace(map.find("t.tsx"), 5, "m.tsx");
  WriteText("m.tmx", map);
  ASSERT_TRUE(RunTiled("tiled --export-map m.tmx m.tmj"));
  std::vector<std::uint8_t> names;
  for (const std::string name : {"m.tmx", "m.tmj"}) {
    const RunOutcome run = RunZandrel({Path(name), Path(name + ".nam")}, options);
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    const Bytes got = ReadBytes(Path(name + ".nam"));
    if (names.empty()) {
      names.assign(got.begin(), got.end());
    }
    EXPECT_EQ(got, Bytes(names.begin(), names.end())) << name;
  }
  for (std::size_t i = 0; i < gids.size(); ++i) {
    EXPECT_EQ(names[i], gids[i] - 1);
  }
  ASSERT_TRUE(RunTiled("tmxrasterizer m.tmx drawn.png"));
  const Bytes png = ReadBytes(Path("drawn.png"));
  DecodedImage drawn;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, drawn, fault), PngResult::Done) << fault.reason;
  Sc4Bytes sc4{};
  const Bytes sample = SampleSc4();
  std::copy(sample.begin(), sample.end(), sc4.begin());
  const TileSet tiles = TileSetOfSc4(sc4);
  const IndexedImage want = DrawNames({kWidth, kHeight, names.data(), &tiles, 0}, kScale);
  ASSERT_EQ(drawn.width, want.width);
  ASSERT_EQ(drawn.height, want.height);
  int differ = 0;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const std::uint8_t* got = &drawn.uPixels[Offset(x, y, drawn.width) * 4];
      const std::uint8_t pair = want.uRows[Offset(x / 2, y, (want.width + 1) / 2)];
      const Rgba colour = want.palette[x % 2 == 0 ? pair >> 4 : pair & 0x0F];
      const bool same =
          got[3] == colour.alpha &&
          (colour.alpha == 0 || (got[0] == colour.red && got[1] == colour.green && got[2] == colour.blue));
      differ += same ? 0 : 1;
    }
  }
  EXPECT_EQ(differ, 0) << "pixels of Tiled's drawing differ from the names drawn by the preview's code";
}

} // namespace
