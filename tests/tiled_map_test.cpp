#include "tiled/tiled_map.h"

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tiled_test_maps.h"

namespace {

using Names = std::vector<std::uint8_t>;

const std::string kCsv = "1,2,0,\n4,5,256";
const std::vector<std::uint32_t> kGids = {1, 2, 0, 4, 5, 256};
const Names kNames = {0, 1, 7, 3, 4, 255}; // the empty cell is tile 7

MapResult Read(TiledSyntax syntax, const std::string& text, const char* layer, TiledMap& map,
               MapFault& fault) {
  return ReadTiledMap(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), syntax, layer, 7, map,
                      fault);
}

std::string TestName(const char* what) {
  std::string name;
  for (const char* c = what; *c != 0; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
  }
  return name;
}

std::string Layers(const std::string& layers) { return TmjTileset() + ",\n\"layers\":[" + layers + "]"; }

struct GoodMap {
  const char* what;
  TiledSyntax syntax;
  std::string text;
  const char* layer;
  Names names;
  int scale;
  const char* tilesetSource;
};

void PrintTo(const GoodMap& good, std::ostream* out) { *out << good.what; }

class ReadsTiledMap : public ::testing::TestWithParam<GoodMap> {};

TEST_P(ReadsTiledMap, AsItsNameTable) {
  const GoodMap& good = GetParam();
  TiledMap map;
  MapFault fault;
  ASSERT_EQ(Read(good.syntax, good.text, good.layer, map, fault), MapResult::Read) << fault.reason;
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  EXPECT_EQ(map.scale, good.scale);
  EXPECT_EQ(map.names, good.names);
  EXPECT_EQ(map.tilesetSource, good.tilesetSource);
}

// The gids of kCsv compressed by zlib's, gzip's and zstd's own programs; and with a cell more
// and a cell less.
struct Streams {
  const char* cells;
  const char* oneMore;
  const char* oneLess;
};
const Streams kZlib = {"eNpjZGBgYGKAABYgZgUxGBkYAACzAA4=", "eNpjZGBgYGKAABYgZgUxGMGIAQAA7wAP",
                       "eNpjZGBgYGKAABYgZgViAAB8AA0="};
const Streams kGzip = {
    "H4sIAAAAAAACA2NkYGBgYoAAFiBmBTEYGRgAp4YOohgAAAA=", "H4sIAAAAAAACA2NkYGBgYoAAFiBmBTEYwYgBAL0RpwocAAAA",
    "H4sIAAAAAAACA2NkYGBgYoAAFiBmBWIAYHuGXhQAAAA="};
const Streams kZstd = {"KLUv/SQYbQAAgkEChDEQEON3/XMEAO6K3Sg=", "KLUv/SQcbQAAwkEChEMgEO8+Dv+8AK3mWXE=",
                       "KLUv/SQUZQAAQgEChDEQEN/1zxEAbaZwfQ=="};

std::string Compressed(const std::string& base64, const std::string& method) {
  return Tmx(TmxTileset() + TmxLayer("a", base64, "base64", " compression=\"" + method + "\""));
}

std::string Compressed(const Streams& streams, const std::string& method) {
  return Compressed(streams.cells, method);
}

std::string CompressedTmj(const std::string& base64, const std::string& method) {
  return Tmj(
      TmjTileset() + ",\n\"layers\":[" +
      TmjLayer("a", "\"" + base64 + "\"", R"(, "encoding":"base64", "compression":")" + method + "\"") + "]");
}

std::string CompressedTmj(const Streams& streams, const std::string& method) {
  return CompressedTmj(streams.cells, method);
}

// A tileset as TMX 1.0 wrote it: no count or columns, only its image's size.
std::string OldTmxTileset(int imageWidth, int imageHeight, const std::string& extra = "") {
  return R"(<tileset firstgid="1" name="old" tilewidth="8" tileheight="8")" + extra +
         ">\n<image source=\"t.png\" width=\"" + std::to_string(imageWidth) + "\" height=\"" +
         std::to_string(imageHeight) + "\"/>\n</tileset>\n";
}

const std::string kExternalTmx =
    Tmx("<tileset firstgid=\"11\" source=\"tiles.tsx\"/>\n" + TmxLayer("a", "11,12,0,14,15,266"));
const std::string kExternalTmj =
    Tmj("\"tilesets\":[{\"firstgid\":11, \"source\":\"tiles.tsx\"}],\n\"layers\":[" +
        TmjLayer("a", "[11,12,0,14,15,266]") + "]");
const std::string kGroupTmx =
    Tmx(TmxTileset() + "<group name=\"g\">\n<group>\n" + TmxLayer("deep", kCsv) + "</group>\n</group>\n" +
        TmxLayer("top", "0,0,0,0,0,0") + "<objectgroup name=\"things\"/>\n");
const std::string kGroupTmj =
    Tmj(Layers(R"({"type":"group", "name":"g", "layers":[)" + TmjLayer("deep", "[1,2,0,4,5,256]") + "]}, " +
               TmjLayer("top", "[0,0,0,0,0,0]") + R"(, {"type":"objectgroup", "name":"things"})"));

INSTANTIATE_TEST_SUITE_P(
    Tiled, ReadsTiledMap,
    ::testing::Values(
        GoodMap{"XML, CSV", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", kCsv)), nullptr, kNames, 1,
                ""},
        GoodMap{"XML, base64", TiledSyntax::Xml,
                Tmx(TmxTileset() + TmxLayer("a", "  " + Base64(kGids), "base64")), nullptr, kNames, 1, ""},
        GoodMap{"XML, base64 over lines", TiledSyntax::Xml,
                Tmx(TmxTileset() + TmxLayer("a", Base64(kGids).insert(8, "\n   "), "base64")), nullptr,
                kNames, 1, ""},
        GoodMap{"XML, 16-pixel tiles", TiledSyntax::Xml,
                Tmx(TmxTileset(1, 16) + TmxLayer("a", kCsv),
                    R"(orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16")"),
                nullptr, kNames, 2, ""},
        GoodMap{"XML, tileset in a file", TiledSyntax::Xml, kExternalTmx, nullptr, kNames, 1, "tiles.tsx"},
        GoodMap{"XML, layer in groups by name", TiledSyntax::Xml, kGroupTmx, "deep", kNames, 1, ""},
        GoodMap{
            "XML, the last first gid", TiledSyntax::Xml,
            Tmx(TmxTileset(268435200) + TmxLayer("a", "268435200,268435201,0,268435203,268435204,268435455")),
            nullptr, kNames, 1, ""},
        GoodMap{"XML, elements around those read", TiledSyntax::Xml,
                Tmx("<properties><property name=\"p\"/></properties>\n" + TmxTileset() +
                    "<objectgroup><object id=\"1\"><layer name=\"b\"/></object></objectgroup>\n" +
                    TmxLayer("a", kCsv)),
                nullptr, kNames, 1, ""},
        GoodMap{"XML, CDATA", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "<![CDATA[" + kCsv + "]]>")),
                nullptr, kNames, 1, ""},
        GoodMap{"XML, a name of entities and UTF-8", TiledSyntax::Xml,
                Tmx(TmxTileset() + TmxLayer("b", "0,0,0,0,0,0") + TmxLayer("s&amp;l \xC3\xA9&#x263A;", kCsv)),
                "s&l \xC3\xA9\xE2\x98\xBA", kNames, 1, ""},
        GoodMap{"JSON, a name of escapes and UTF-8", TiledSyntax::Json,
                Tmj(Layers(TmjLayer("b", "[0,0,0,0,0,0]") + "," +
                           TmjLayer("s\\u0026l \xC3\xA9\\u263a", "[1,2,0,4,5,256]"))),
                "s&l \xC3\xA9\xE2\x98\xBA", kNames, 1, ""},
        GoodMap{"JSON, CSV", TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,256]"))), nullptr,
                kNames, 1, ""},
        GoodMap{"JSON, base64", TiledSyntax::Json,
                Tmj(Layers(TmjLayer("a", "\"" + Base64(kGids) + "\"", ", \"encoding\":\"base64\""))), nullptr,
                kNames, 1, ""},
        GoodMap{"JSON, zlib", TiledSyntax::Json, CompressedTmj(kZlib, "zlib"), nullptr, kNames, 1, ""},
        GoodMap{"JSON, gzip", TiledSyntax::Json, CompressedTmj(kGzip, "gzip"), nullptr, kNames, 1, ""},
        GoodMap{"JSON, tileset in a file", TiledSyntax::Json, kExternalTmj, nullptr, kNames, 1, "tiles.tsx"},
        GoodMap{"JSON, layer in a group by name", TiledSyntax::Json, kGroupTmj, "deep", kNames, 1, ""}),
    [](const ::testing::TestParamInfo<GoodMap>& param) { return TestName(param.param.what); });

struct BadMap {
  const char* what;
  TiledSyntax syntax;
  std::string text;
  const char* layer;
  MapResult result;
  const char* reason; // a part of the reason, naming the place
};

void PrintTo(const BadMap& bad, std::ostream* out) { *out << bad.what; }

class RefusesTiledMap : public ::testing::TestWithParam<BadMap> {};

TEST_P(RefusesTiledMap, NamingThePlace) {
  const BadMap& bad = GetParam();
  TiledMap map;
  map.width = 99;
  MapFault fault;
  EXPECT_EQ(Read(bad.syntax, bad.text, bad.layer, map, fault), bad.result) << fault.reason;
  EXPECT_NE(std::string(fault.reason).find(bad.reason), std::string::npos) << fault.reason;
  EXPECT_EQ(map.width, 99) << "the map is filled only when it is read";
}

// Zstandard's layers where the build has libzstd, bounded as zlib's; else one line that says
// the build lacks it.
TEST(TiledMapTest, ReadsZstdOrSaysTheBuildLacksIt) {
  struct Case {
    std::string text;
    const char* reason;
    TiledSyntax syntax;
    MapResult result;
  };
  const Case cases[] = {
      {Compressed(kZstd, "zstd"), "", TiledSyntax::Xml, MapResult::Read},
      {CompressedTmj(kZstd, "zstd"), "", TiledSyntax::Json, MapResult::Read},
      {Compressed(kZstd.oneMore, "zstd"),
       "layer \"a\" at line 4: its zstd data inflates to more than the 24 bytes", TiledSyntax::Xml,
       MapResult::CellCount},
      {CompressedTmj(kZstd.oneLess, "zstd"), "its zstd data inflates to 20 bytes, not the 24 of its cells",
       TiledSyntax::Json, MapResult::CellCount},
      {Compressed("KLUv/SQYbQAAgkEChDEQEOM3/XMEAO6K3Sg=", "zstd"), "its zstd data is damaged",
       TiledSyntax::Xml, MapResult::Malformed},
      {Compressed("KLUv/SQYbQAAgkEChDEQ", "zstd"), "its zstd data is damaged (cut short)", TiledSyntax::Xml,
       MapResult::Malformed},
  };
  for (const Case& c : cases) {
    TiledMap map;
    MapFault fault;
    const MapResult result = Read(c.syntax, c.text, nullptr, map, fault);
    if (!ReadsZstd()) {
      EXPECT_EQ(result, MapResult::Compressed) << fault.reason;
      EXPECT_NE(std::string(fault.reason).find("compressed with zstd, which this build of zandrel-map lacks"),
                std::string::npos)
          << fault.reason;
      continue;
    }
    ASSERT_EQ(result, c.result) << c.text << ": " << fault.reason;
    EXPECT_NE(std::string(fault.reason).find(c.reason), std::string::npos) << fault.reason;
    if (result == MapResult::Read) {
      EXPECT_EQ(map.names, kNames);
    }
  }
}

// The largest map, every cell of it, in both syntaxes.
TEST(TiledMapTest, ReadsAMapOf256By256Cells) {
  std::vector<std::uint32_t> gids;
  Names names;
  std::string csv;
  for (int i = 0; i < 256 * 256; ++i) {
    gids.push_back(static_cast<std::uint32_t>(i % 257));
    names.push_back(static_cast<std::uint8_t>(i % 257 == 0 ? 7 : i % 257 - 1));
    csv += std::to_string(i % 257) + (i + 1 < 256 * 256 ? "," : "");
  }
  const std::string size =
      R"(orientation="orthogonal" width="256" height="256" tilewidth="8" tileheight="8")";
  const std::string jsonSize =
      R"("orientation":"orthogonal", "width":256, "height":256, "tilewidth":8, "tileheight":8)";
  const std::pair<TiledSyntax, std::string> maps[] = {
      {TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", csv, "csv", "", 256, 256), size)},
      {TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", Base64(gids), "base64", "", 256, 256), size)},
      {TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "[" + csv + "]", "", 256, 256)), jsonSize)},
  };
  for (const auto& [syntax, text] : maps) {
    TiledMap map;
    MapFault fault;
    ASSERT_EQ(Read(syntax, text, nullptr, map, fault), MapResult::Read) << fault.reason;
    EXPECT_EQ(map.width, 256);
    EXPECT_EQ(map.height, 256);
    EXPECT_EQ(map.names, names);
  }
}

const std::string kGoodTmx = Tmx(TmxTileset() + TmxLayer("a", kCsv));
const std::string kGoodTmj = Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,256]")));
const std::string kHeader =
    R"("orientation":"orthogonal", "width":3, "height":2, "tilewidth":8, "tileheight":8)";

// `depth` openings, then as many closings.
std::string Nested(int depth, const std::string& opening, const std::string& closing) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text.insert(0, opening);
    text += closing;
  }
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

std::string Repeated(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}

const std::string kTwoByTwo = R"(orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8")";

INSTANTIATE_TEST_SUITE_P(
    Tiled, RefusesTiledMap,
    ::testing::Values(
        BadMap{"empty file", TiledSyntax::Xml, "", nullptr, MapResult::Malformed, "empty"},
        BadMap{"XML cut short", TiledSyntax::Xml, kGoodTmx.substr(0, kGoodTmx.size() - 20), nullptr,
               MapResult::Malformed, "not well-formed at line"},
        BadMap{"XML tags crossed", TiledSyntax::Xml, Replaced(kGoodTmx, "</data>", "</layer>"), nullptr,
               MapResult::Malformed, "not well-formed at line 8"},
        BadMap{"XML of another root", TiledSyntax::Xml, "<tileset/>", nullptr, MapResult::Malformed,
               "first element is \"tileset\", not map"},
        BadMap{"XML width not a number", TiledSyntax::Xml, Replaced(kGoodTmx, "width=\"3\"", "width=\"3x\""),
               nullptr, MapResult::Malformed, "the map at line 2: its width \"3x\" is not a whole number"},
        BadMap{"XML layer without data", TiledSyntax::Xml,
               Tmx(TmxTileset() + "<layer name=\"a\" width=\"3\" height=\"2\"/>\n"), nullptr,
               MapResult::Malformed, "layer \"a\" at line 4 has no data"},
        BadMap{"XML CSV not numbers", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "1,2,x,4,5,6")),
               nullptr, MapResult::Malformed, "value 3 is not a gid"},
        BadMap{"XML CSV gid past 32 bits", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", "1,2,4294967296,4,5,6")), nullptr, MapResult::Malformed,
               "value 3 is not a gid"},
        BadMap{"XML CSV without commas", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "1,2 3,4,5,6")),
               nullptr, MapResult::Malformed, "no comma after value 2"},
        BadMap{"XML CSV ending in a comma", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", "1,2,3,4,5,6,")), nullptr, MapResult::Malformed,
               "ends with a comma"},
        BadMap{"XML not base64", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "AQAA*AAA", "base64")),
               nullptr, MapResult::Malformed, "layer \"a\" at line 4: its data is not base64"},
        BadMap{"XML base64 of a lone character", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", Base64(kGids) + "A", "base64")), nullptr,
               MapResult::Malformed, "not base64"},
        BadMap{"XML base64 of part of a cell", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", Base64(kGids) + "AA==", "base64")), nullptr,
               MapResult::CellCount, "25 bytes"},
        BadMap{"XML isometric", TiledSyntax::Xml, Replaced(kGoodTmx, "orthogonal", "isometric"), nullptr,
               MapResult::NotOrthogonal, "the map at line 2 is \"isometric\""},
        BadMap{"XML infinite", TiledSyntax::Xml, Replaced(kGoodTmx, "infinite=\"0\"", "infinite=\"1\""),
               nullptr, MapResult::Infinite, "untick Infinite"},
        BadMap{"XML too wide", TiledSyntax::Xml, Replaced(kGoodTmx, "width=\"3\"", "width=\"257\""), nullptr,
               MapResult::TooLarge, "257 x 2 cells; a map is at most 256 x 256"},
        BadMap{"XML too high", TiledSyntax::Xml,
               Replaced(kGoodTmx, "height=\"2\"", "height=\"99999999999999\""), nullptr, MapResult::TooLarge,
               "at most 256 x 256"},
        BadMap{"XML no cells", TiledSyntax::Xml, Replaced(kGoodTmx, "width=\"3\"", "width=\"0\""), nullptr,
               MapResult::Malformed, "0 x 2 cells"},
        BadMap{"XML two layers", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", kCsv) + TmxLayer("b", kCsv)), nullptr, MapResult::TwoLayers,
               "layer \"a\" at line 4, layer \"b\" at line 10"},
        BadMap{"XML two layers of the name", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", kCsv) + TmxLayer("a", kCsv)), "a", MapResult::TwoLayers,
               "two tile layers named \"a\""},
        BadMap{"XML no such layer", TiledSyntax::Xml, kGoodTmx, "b\n", MapResult::NoLayer,
               "no tile layer named \"b\\x0A\""},
        BadMap{"XML no layer", TiledSyntax::Xml, Tmx(TmxTileset() + "<objectgroup name=\"a\"/>\n"), nullptr,
               MapResult::NoLayer, "no tile layer"},
        BadMap{"XML layer of another size", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", kCsv + ",1,2,3", "csv", "", 3, 3)), nullptr,
               MapResult::CellCount, "3 x 3 cells, not the map's 3 x 2"},
        BadMap{"XML fewer cells", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "1,2,3,4,5")), nullptr,
               MapResult::CellCount, "layer \"a\" at line 4 holds 5 cells, not the 6"},
        BadMap{"XML more cells", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", kCsv + ",1")), nullptr,
               MapResult::CellCount, "holds 7 cells"},
        BadMap{"XML flipped", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "1,2147483649,0,4,5,6")),
               nullptr, MapResult::Flipped, "the cell at x 1, y 0 is flipped or rotated"},
        BadMap{"XML rotated hexagon", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", "1,2,0,4,5,268435457")), nullptr, MapResult::Flipped,
               "x 2, y 1"},
        BadMap{"XML gid past the tileset", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", "1,2,0,4,257,6")), nullptr, MapResult::BeyondTileset,
               "the cell at x 1, y 1 has gid 257, beyond the tileset's gids 1 to 256"},
        BadMap{"XML gid before the tileset", TiledSyntax::Xml,
               Tmx(TmxTileset(3) + TmxLayer("a", "3,2,0,4,5,6")), nullptr, MapResult::BeyondTileset,
               "x 1, y 0 has gid 2"},
        BadMap{"XML zlib of a cell more", TiledSyntax::Xml, Compressed(kZlib.oneMore, "zlib"), nullptr,
               MapResult::CellCount,
               "layer \"a\" at line 4: its zlib data inflates to more than the 24 bytes"},
        BadMap{"XML zlib of a cell less", TiledSyntax::Xml, Compressed(kZlib.oneLess, "zlib"), nullptr,
               MapResult::CellCount, "its zlib data inflates to 20 bytes, not the 24 of its cells"},
        BadMap{"XML zlib damaged", TiledSyntax::Xml, Compressed("eJxjZGBgAAAADAAD", "zlib"), nullptr,
               MapResult::Malformed, "its zlib data is damaged (incorrect data check)"},
        BadMap{"XML zlib cut short", TiledSyntax::Xml, Compressed("eNpjZGBgYGKAABYgZgUx", "zlib"), nullptr,
               MapResult::Malformed, "its zlib data is damaged"},
        BadMap{"XML gzip of a cell more", TiledSyntax::Xml, Compressed(kGzip.oneMore, "gzip"), nullptr,
               MapResult::CellCount, "its gzip data inflates to more than the 24 bytes"},
        BadMap{"XML gzip of a cell less", TiledSyntax::Xml, Compressed(kGzip.oneLess, "gzip"), nullptr,
               MapResult::CellCount, "its gzip data inflates to 20 bytes"},
        BadMap{"XML gzip that is zlib", TiledSyntax::Xml, Compressed(kZlib.cells, "gzip"), nullptr,
               MapResult::Malformed, "its gzip data is damaged"},
        BadMap{"XML compressed another way", TiledSyntax::Xml, Compressed(kZlib.cells, "lz4"), nullptr,
               MapResult::Compressed, "compressed with \"lz4\", which zandrel-map does not read"},
        BadMap{"XML compressed CSV", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", kCsv, "csv", " compression=\"zlib\"")), nullptr,
               MapResult::Malformed, "compressed with \"zlib\" but not in base64"},
        BadMap{"XML tiles", TiledSyntax::Xml, Tmx(TmxTileset() + TmxLayer("a", "<tile gid=\"1\"/>", "")),
               nullptr, MapResult::DataFormat, "as XML tiles; set Tile Layer Format to CSV"},
        BadMap{"XML no tileset", TiledSyntax::Xml, Tmx(TmxLayer("a", kCsv)), nullptr, MapResult::BadTileset,
               "0 tilesets"},
        BadMap{"XML two tilesets", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxTileset(257) + TmxLayer("a", kCsv)), nullptr, MapResult::BadTileset,
               "2 tilesets"},
        BadMap{"XML tileset of 128 tiles", TiledSyntax::Xml, Tmx(TmxTileset(1, 8, 128) + TmxLayer("a", kCsv)),
               nullptr, MapResult::BadTileset, "the tileset at line 3 has 128 tiles in 16 columns"},
        BadMap{"XML tileset of 8 columns", TiledSyntax::Xml,
               Tmx(TmxTileset(1, 8, 256, 8) + TmxLayer("a", kCsv)), nullptr, MapResult::BadTileset,
               "256 tiles in 8 columns"},
        BadMap{"XML tileset of other tiles", TiledSyntax::Xml, Tmx(TmxTileset(1, 16) + TmxLayer("a", kCsv)),
               nullptr, MapResult::BadTileset, "tiles of 16 x 16 pixels, not the map's 8 x 8"},
        BadMap{
            "XML tileset without tile count", TiledSyntax::Xml,
            Tmx(Replaced(TmxTileset(), "tilecount=\"256\"", "") + TmxLayer("a", kCsv)), nullptr,
            MapResult::Malformed,
            "the tileset at line 3 gives no tile count and columns, nor the width and height of its image"},
        BadMap{"XML old tileset of 8 columns", TiledSyntax::Xml,
               Tmx(OldTmxTileset(64, 256) + TmxLayer("a", kCsv)), nullptr, MapResult::BadTileset,
               "the tileset at line 3 has 256 tiles in 8 columns"},
        BadMap{"XML old tileset of spaced tiles", TiledSyntax::Xml,
               Tmx(OldTmxTileset(128, 128, " spacing=\"1\"") + TmxLayer("a", kCsv)), nullptr,
               MapResult::BadTileset, "has 196 tiles in 14 columns"},
        BadMap{"XML old tileset of a negative spacing", TiledSyntax::Xml,
               Tmx(OldTmxTileset(128, 128, " spacing=\"-8\"") + TmxLayer("a", kCsv)), nullptr,
               MapResult::Malformed, "a margin of 0 and a spacing of -8, below 0"},
        BadMap{
            "JSON old tileset of a huge image", TiledSyntax::Json,
            Tmj(R"("tilesets":[{"firstgid":1, "tilewidth":8, "tileheight":8, "imagewidth":99999999999, "imageheight":99999999999}])"),
            nullptr, MapResult::BadTileset, "has 1000000000000 tiles in 1000000 columns"},
        BadMap{"XML tileset without first gid", TiledSyntax::Xml,
               Tmx("<tileset source=\"t.tsx\"/>\n" + TmxLayer("a", kCsv)), nullptr, MapResult::Malformed,
               "gives no first gid"},
        BadMap{"XML tiles of 12 pixels", TiledSyntax::Xml,
               Replaced(kGoodTmx, "tilewidth=\"8\" tileheight=\"8\"", "tilewidth=\"12\" tileheight=\"12\""),
               nullptr, MapResult::BadTileset, "the map at line 2 has tiles of 12 x 12 pixels"},
        BadMap{"XML tiles of 136 pixels", TiledSyntax::Xml,
               Replaced(kGoodTmx, "tilewidth=\"8\" tileheight=\"8\"", "tilewidth=\"136\" tileheight=\"136\""),
               nullptr, MapResult::BadTileset, "of 8 times 1 to 16 pixels"},
        BadMap{"XML tiles not square", TiledSyntax::Xml,
               Replaced(kGoodTmx, "tileheight=\"8\"", "tileheight=\"16\""), nullptr, MapResult::BadTileset,
               "8 x 16 pixels"},
        BadMap{"XML nested too deep", TiledSyntax::Xml, Tmx(TmxTileset() + Nested(70, "<group>", "</group>")),
               nullptr, MapResult::Malformed, "the XML is nested too deeply at line 4"},
        BadMap{"XML nested too deep and cut short", TiledSyntax::Xml, "<map>\n" + Repeated(100000, "<group>"),
               nullptr, MapResult::Malformed, "the XML is nested too deeply at line 2"},
        BadMap{"XML nested too deep in what is not read", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", kCsv) + Nested(70, "<properties>", "</properties>")), nullptr,
               MapResult::Malformed, "nested too deeply"},
        BadMap{"XML of another root, not well-formed later", TiledSyntax::Xml,
               "<?xml version=\"1.0\"?>\n<!-- a <map> -->\n<a/><" + std::string(1000, 'x'), nullptr,
               MapResult::Malformed, "first element is \"a\", not map"},
        BadMap{"XML of too many layers", TiledSyntax::Xml, Tmx(TmxTileset() + Repeated(4096, "<layer/>")),
               nullptr, MapResult::TooLarge, "more than 4096 elements"},
        BadMap{"XML first gid reaching the flips", TiledSyntax::Xml,
               Tmx(TmxTileset(268435201) + TmxLayer("a", kCsv)), nullptr, MapResult::Malformed,
               "the tileset at line 3 gives no first gid from 1 to 268435200"},
        BadMap{"XML base64 of non-zero trailing bits", TiledSyntax::Xml,
               Tmx(TmxTileset() +
                       TmxLayer("a", Replaced(Base64({1, 2, 0, 4}), "AAA==", "AAB=="), "base64", "", 2, 2),
                   kTwoByTwo),
               nullptr, MapResult::Malformed, "its data is not base64"},
        BadMap{"XML file too large", TiledSyntax::Xml,
               Tmx(TmxTileset() + TmxLayer("a", kCsv) + "<!--" + std::string(kMaxMapBytes, 'x') + "-->"),
               nullptr, MapResult::TooLarge, "a Tiled map or tileset is at most 8 MiB"},
        BadMap{"JSON cut short", TiledSyntax::Json, kGoodTmj.substr(0, 40), nullptr, MapResult::Malformed,
               "JSON is not well-formed at line 2"},
        BadMap{"JSON not JSON", TiledSyntax::Json, "{\"a\":1,}", nullptr, MapResult::Malformed,
               "JSON is not well-formed at line 1, column 8"},
        BadMap{"JSON number past a double", TiledSyntax::Json,
               Replaced(kGoodTmj, "\"width\":3", "\"width\":1e999"), nullptr, MapResult::Malformed,
               "JSON is not well-formed: number overflow parsing '1e999'"},
        BadMap{"JSON an array", TiledSyntax::Json, "[]", nullptr, MapResult::Malformed, "not an object"},
        BadMap{"JSON width a string", TiledSyntax::Json, Replaced(kGoodTmj, "\"width\":3", "\"width\":\"3\""),
               nullptr, MapResult::Malformed, "width is not a whole number"},
        BadMap{"JSON width a fraction", TiledSyntax::Json, Replaced(kGoodTmj, "\"width\":3", "\"width\":3.5"),
               nullptr, MapResult::Malformed, "width is not a whole number"},
        BadMap{"JSON no width", TiledSyntax::Json, Replaced(kGoodTmj, "\"width\":3,", ""), nullptr,
               MapResult::Malformed, "the map gives no width and height"},
        BadMap{"JSON negative height", TiledSyntax::Json, Replaced(kGoodTmj, "\"height\":2", "\"height\":-2"),
               nullptr, MapResult::Malformed, "3 x -2 cells"},
        BadMap{"JSON huge height", TiledSyntax::Json,
               Replaced(kGoodTmj, "\"height\":2", "\"height\":18446744073709551615"), nullptr,
               MapResult::TooLarge, "at most 256 x 256"},
        BadMap{"JSON infinite not a truth", TiledSyntax::Json, Replaced(kGoodTmj, "false", "0"), nullptr,
               MapResult::Malformed, "infinite is not true or false"},
        BadMap{"JSON infinite", TiledSyntax::Json, Replaced(kGoodTmj, "false", "true"), nullptr,
               MapResult::Infinite, "untick Infinite"},
        BadMap{"JSON staggered", TiledSyntax::Json, Replaced(kGoodTmj, "orthogonal", "staggered"), nullptr,
               MapResult::NotOrthogonal, "\"staggered\", not orthogonal"},
        BadMap{"JSON orientation a number", TiledSyntax::Json, Replaced(kGoodTmj, "\"orthogonal\"", "1"),
               nullptr, MapResult::Malformed, "orientation is not a string"},
        BadMap{"JSON too large", TiledSyntax::Json, Replaced(kGoodTmj, "\"width\":3", "\"width\":300"),
               nullptr, MapResult::TooLarge, "300 x 2"},
        BadMap{"JSON layers not an array", TiledSyntax::Json, Tmj(TmjTileset() + ", \"layers\":{}"), nullptr,
               MapResult::Malformed, "layers is not an array"},
        BadMap{"JSON layer not an object", TiledSyntax::Json, Tmj(Layers("1")), nullptr, MapResult::Malformed,
               "layers[0] is not an object"},
        BadMap{"JSON no layers", TiledSyntax::Json, Tmj(TmjTileset()), nullptr, MapResult::NoLayer,
               "no tile layer"},
        BadMap{"JSON two layers", TiledSyntax::Json,
               Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,6]") + "," + TmjLayer("b", "[1,2,0,4,5,6]"))), nullptr,
               MapResult::TwoLayers, "layer \"a\" at layers[0], layer \"b\" at layers[1]"},
        BadMap{"JSON no such layer", TiledSyntax::Json, kGoodTmj, "b", MapResult::NoLayer,
               "no tile layer named \"b\""},
        BadMap{"JSON layer without size", TiledSyntax::Json,
               Tmj(Layers("{\"type\":\"tilelayer\", \"name\":\"a\", \"data\":[]}")), nullptr,
               MapResult::Malformed, "layer \"a\" at layers[0] gives no width and height"},
        BadMap{"JSON layer without data", TiledSyntax::Json,
               Tmj(Layers("{\"type\":\"tilelayer\", \"name\":\"a\", \"width\":3, \"height\":2}")), nullptr,
               MapResult::Malformed, "layer \"a\" at layers[0] has no data"},
        BadMap{"JSON data an object", TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "{}"))), nullptr,
               MapResult::Malformed, "layers[0].data is not an array or a string"},
        BadMap{"JSON gid a string", TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "[1,2,\"0\",4,5,6]"))),
               nullptr, MapResult::Malformed, "layers[0].data[2] is not a gid"},
        BadMap{"JSON gid negative", TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "[1,2,-1,4,5,6]"))), nullptr,
               MapResult::Malformed, "layers[0].data[2] is not a gid"},
        BadMap{"JSON gid past 32 bits", TiledSyntax::Json,
               Tmj(Layers(TmjLayer("a", "[1,2,4294967296,4,5,6]"))), nullptr, MapResult::Malformed,
               "layers[0].data[2] is not a gid"},
        BadMap{"JSON fewer cells", TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "[1,2,0,4,5]"))), nullptr,
               MapResult::CellCount, "layer \"a\" at layers[0] holds 5 cells"},
        BadMap{"JSON more cells in base64", TiledSyntax::Json,
               Tmj(Layers(TmjLayer("a", "\"" + Base64({1, 2, 3, 4, 5, 6, 7}) + "\"",
                                   ", \"encoding\":\"base64\""))),
               nullptr, MapResult::CellCount, "holds 7 cells"},
        BadMap{
            "JSON flipped in a group", TiledSyntax::Json,
            Tmj(Layers("{\"type\":\"group\", \"layers\":[" + TmjLayer("a", "[1,2,0,4,5,1073741825]") + "]}")),
            nullptr, MapResult::Flipped, "layer \"a\" at layers[0].layers[0]: the cell at x 2, y 1"},
        BadMap{"JSON gid past the tileset", TiledSyntax::Json, Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,300]"))),
               nullptr, MapResult::BeyondTileset, "x 2, y 1 has gid 300"},
        BadMap{"JSON zlib of a cell more", TiledSyntax::Json, CompressedTmj(kZlib.oneMore, "zlib"), nullptr,
               MapResult::CellCount, "layer \"a\" at layers[0]: its zlib data inflates to more than"},
        BadMap{"JSON compressed gids", TiledSyntax::Json,
               Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,6]", ", \"compression\":\"gzip\""))), nullptr,
               MapResult::Malformed, "compressed with \"gzip\" but not in base64"},
        BadMap{"JSON another encoding", TiledSyntax::Json,
               Tmj(Layers(TmjLayer("a", "\"AAAA\"", ", \"encoding\":\"base32\""))), nullptr,
               MapResult::DataFormat, "in \"base32\""},
        BadMap{"JSON no tileset", TiledSyntax::Json,
               Tmj("\"layers\":[" + TmjLayer("a", "[1,2,0,4,5,6]") + "]"), nullptr, MapResult::BadTileset,
               "0 tilesets"},
        BadMap{"JSON tilesets not an array", TiledSyntax::Json, Tmj("\"tilesets\":1"), nullptr,
               MapResult::Malformed, "tilesets is not an array"},
        BadMap{"JSON tileset not an object", TiledSyntax::Json, Tmj("\"tilesets\":[1]"), nullptr,
               MapResult::Malformed, "tilesets[0] is not an object"},
        BadMap{"JSON tileset of other tiles", TiledSyntax::Json,
               Tmj(Replaced(Layers(TmjLayer("a", "[1,2,0,4,5,6]")), "\"tileheight\":8", "\"tileheight\":9")),
               nullptr, MapResult::BadTileset, "tilesets[0] has tiles of 8 x 9 pixels"},
        BadMap{"JSON tileset count a string", TiledSyntax::Json,
               Tmj(Replaced(Layers(TmjLayer("a", "[1,2,0,4,5,6]")), "\"tilecount\":256",
                            "\"tilecount\":\"256\"")),
               nullptr, MapResult::Malformed, "tilesets[0].tilecount is not a whole number"},
        BadMap{"JSON tileset source a number", TiledSyntax::Json,
               Tmj("\"tilesets\":[{\"firstgid\":1, \"source\":1}]"), nullptr, MapResult::Malformed,
               "tilesets[0].source is not a string"},
        BadMap{"JSON groups nested too deep", TiledSyntax::Json,
               Tmj(Layers(Nested(66, "{\"type\":\"group\", \"layers\":[", "]}"))), nullptr,
               MapResult::Malformed, "group layers are nested too deeply, more than 64, at layers[0]"},
        BadMap{"JSON nested too deep", TiledSyntax::Json,
               Tmj(Layers(Nested(70, "{\"type\":\"group\", \"layers\":[", "]}"))), nullptr,
               MapResult::Malformed, "the JSON is nested too deeply"},
        BadMap{"JSON nested too deep, not well-formed later", TiledSyntax::Json,
               "{\"a\":" + std::string(200, '[') + "}", nullptr, MapResult::Malformed,
               "the JSON is nested too deeply"},
        BadMap{"JSON an array, not well-formed later", TiledSyntax::Json, "[" + std::string(100, '{'),
               nullptr, MapResult::Malformed, "the JSON is not an object"},
        BadMap{"JSON of too many items", TiledSyntax::Json, "{\"a\":[" + Repeated(1 << 18, "[],") + "[]]}",
               nullptr, MapResult::TooLarge, "more than 262144 keys, strings, arrays and objects"},
        BadMap{"JSON of too many values", TiledSyntax::Json, "{\"a\":[" + Repeated(1 << 21, "0,") + "0]}",
               nullptr, MapResult::TooLarge, "more than 2097152 values"},
        BadMap{
            "JSON first gid reaching the flips", TiledSyntax::Json,
            Tmj(Replaced(Layers(TmjLayer("a", "[1,2,0,4,5,6]")), "\"firstgid\":1", "\"firstgid\":268435201")),
            nullptr, MapResult::Malformed, "tilesets[0] gives no first gid from 1 to 268435200"}),
    [](const ::testing::TestParamInfo<BadMap>& param) { return TestName(param.param.what); });

} // namespace

namespace {

MapResult ReadScene(TiledSyntax syntax, const std::string& text, TiledScene& scene, MapFault& fault) {
  return ReadTiledScene(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), syntax, scene,
                        fault);
}

// What a drawn map's layer takes of its groups, and a tileset's transparent colour, alike in
// XML and JSON: a hidden group hides its layers, opacities multiply, offsets add.
TEST(TiledSceneTest, ReadsEachLayersLookWithinItsGroupsAndTheTransparentColour) {
  const std::string xml = Tmx(
      "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n"
      "<image source=\"t.png\" trans=\"FF00a0\" width=\"16\" height=\"16\"/>\n</tileset>\n" +
      Replaced(TmxLayer("top", "1,1,1,1,1,1"), "<layer",
               R"(<layer opacity="0.5" offsetx="-8" tintcolor="#FFFFFF")") +
      R"(<group name="g" opacity="0.5" offsetx="16" offsety="8.5" tintcolor="#80ff8000">)"
      "\n" +
      Replaced(TmxLayer("in", "1,1,1,1,1,1"), "<layer", R"(<layer opacity="0.25" offsety="-0.5")") +
      "<group name=\"hidden\" visible=\"0\">\n" + TmxLayer("deep", "1,1,1,1,1,1") + "</group>\n</group>\n");
  const std::string json = Tmj(
      R"("tilesets":[{"firstgid":1, "name":"t", "tilewidth":8, "tileheight":8, "tilecount":4, "columns":2, )"
      R"("image":"t.png", "transparentcolor":"#ff00A0", "imagewidth":16, "imageheight":16}],)"
      "\n\"layers\":[" +
      TmjLayer("top", "[1,1,1,1,1,1]", R"(, "opacity":0.5, "offsetx":-8, "tintcolor":"#ffffff")") +
      R"(, {"type":"group", "name":"g", "opacity":0.5, "offsetx":16, "offsety":8.5, "tintcolor":"#80ff8000", "layers":[)" +
      TmjLayer("in", "[1,1,1,1,1,1]", R"(, "opacity":0.25, "offsety":-0.5)") +
      R"(, {"type":"group", "name":"hidden", "visible":false, "layers":[)" +
      TmjLayer("deep", "[1,1,1,1,1,1]") + "]}]}]");
  for (const auto& [syntax, text] : {std::pair{TiledSyntax::Xml, xml}, std::pair{TiledSyntax::Json, json}}) {
    SCOPED_TRACE(syntax == TiledSyntax::Xml ? "XML" : "JSON");
    TiledScene scene;
    MapFault fault;
    ASSERT_EQ(ReadScene(syntax, text, scene, fault), MapResult::Read) << fault.reason;
    ASSERT_EQ(scene.tilesets.size(), 1u);
    EXPECT_EQ(scene.tilesets[0].transparent, 0xFF00A0);
    ASSERT_EQ(scene.layers.size(), 3u);
    const struct {
      bool visible;
      double opacity;
      double offsetX;
      double offsetY;
      const char* tint; // white tints nothing
    } want[] = {
        {true, 0.5, -8, 0, ""}, {true, 0.125, 16, 8, "#80ff8000"}, {false, 0.5, 16, 8.5, "#80ff8000"}};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(scene.layers[i].name);
      EXPECT_EQ(scene.layers[i].visible, want[i].visible);
      EXPECT_DOUBLE_EQ(scene.layers[i].opacity, want[i].opacity);
      EXPECT_DOUBLE_EQ(scene.layers[i].offsetX, want[i].offsetX);
      EXPECT_DOUBLE_EQ(scene.layers[i].offsetY, want[i].offsetY);
      EXPECT_EQ(scene.layers[i].tint, want[i].tint);
    }
  }
}

TEST(TiledSceneTest, RefusesALookOrAColourItCannotShowAndMoreCellsThanItDraws) {
  struct Case {
    const char* what;
    TiledSyntax syntax;
    std::string text;
    MapResult result;
    const char* reason;
  };
  const std::string size256 =
      R"(orientation="orthogonal" width="256" height="256" tilewidth="8" tileheight="8")";
  // Layers of no cells at all: the count is refused before any data is read.
  const std::string empty256 =
      "<layer name=\"l\" width=\"256\" height=\"256\"><data encoding=\"csv\"/></layer>\n";
  std::string json256;
  for (int i = 0; i < 65; ++i) {
    json256 += std::string(i == 0 ? "" : ",") + TmjLayer("l", "[]", "", 256, 256);
  }
  const std::string holed =
      "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n"
      "<image source=\"t.png\" trans=\"ff00f\" width=\"16\" height=\"16\"/>\n</tileset>\n";
  const std::vector<Case> cases = {
      {"65 layers of 256 x 256 in XML", TiledSyntax::Xml, Tmx(TmxTileset() + Repeated(65, empty256), size256),
       MapResult::TooLarge,
       "the map's 65 tile layers of 256 x 256 cells hold 4259840 cells; a map drawn from its tilesets holds "
       "at "
       "most 4194304 in all (64 layers of 256 x 256)"},
      {"65 layers of 256 x 256 in JSON", TiledSyntax::Json,
       Tmj(Layers(json256),
           R"("orientation":"orthogonal", "width":256, "height":256, "tilewidth":8, "tileheight":8)"),
       MapResult::TooLarge, "the map's 65 tile layers of 256 x 256 cells hold 4259840 cells"},
      {"opacity past 1", TiledSyntax::Xml,
       Tmx(TmxTileset() + Replaced(TmxLayer("a", kCsv), "<layer", "<layer opacity=\"1.5\"")),
       MapResult::Malformed, "layer \"a\" at line 4 has an opacity of 1.5, not from 0 to 1"},
      {"opacity not a number", TiledSyntax::Xml,
       Tmx(TmxTileset() + "<group opacity=\"half\">\n" + TmxLayer("a", kCsv) + "</group>\n"),
       MapResult::Malformed, R"(the group "" at line 4: its opacity "half" is not a number)"},
      {"tint of five digits", TiledSyntax::Xml,
       Tmx(TmxTileset() + Replaced(TmxLayer("a", kCsv), "<layer", R"(<layer tintcolor="#12345")")),
       MapResult::Malformed, R"(layer "a" at line 4: its tint colour "#12345" is not #rrggbb or #aarrggbb)"},
      {"JSON offset not a number", TiledSyntax::Json,
       Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,256]", R"(, "offsetx":"8")"))), MapResult::Malformed,
       "layers[0].offsetx is not a number"},
      {"offset off any map", TiledSyntax::Json,
       Tmj(Layers(TmjLayer("a", "[1,2,0,4,5,256]", R"(, "offsety":1e300)"))), MapResult::Malformed,
       "layers[0] is offset by 0, 1e+300 pixels, off any map"},
      {"transparent colour of many digits", TiledSyntax::Xml,
       Tmx(Replaced(holed, "ff00f", "ff00f" + std::string(40, 'a')) + TmxLayer("a", kCsv)),
       MapResult::Malformed, "the tileset at line 3: its picture's transparent colour \"ff00faaaaa"},
      {"transparent colour of five digits", TiledSyntax::Xml, Tmx(holed + TmxLayer("a", kCsv)),
       MapResult::Malformed,
       "the tileset at line 3: its picture's transparent colour \"ff00f\" is not six hex digits, as rrggbb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TiledScene scene;
    MapFault fault;
    EXPECT_EQ(ReadScene(c.syntax, c.text, scene, fault), c.result);
    EXPECT_EQ(std::string(fault.reason).substr(0, std::string(c.reason).size()), c.reason) << fault.reason;
  }
}

} // namespace
