#include "tiled/tiled_tileset.h"

#include <string>

#include <gtest/gtest.h>

#include "tiled/tiled_map.h"

namespace {

MapResult Check(const std::string& text, TiledSyntax syntax, int scale, MapFault& fault) {
  return CheckTiledTileset(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), syntax, scale,
                           fault);
}

TEST(TiledTilesetTest, WritesTheTilesOfThePictureBesideIt) {
  std::string text;
  ASSERT_TRUE(WriteTiledTileset("OUT.png", 4, text));
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<tileset version=\"1.8\" name=\"OUT\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"256\" "
            "columns=\"16\">\n"
            " <image source=\"OUT.png\" width=\"512\" height=\"512\"/>\n"
            "</tileset>\n");
}

TEST(TiledTilesetTest, PassesItsOwnCheckAtEveryScale) {
  for (int scale = 1; scale <= 16; ++scale) {
    std::string text;
    ASSERT_TRUE(WriteTiledTileset("t.png", scale, text));
    MapFault fault;
    EXPECT_EQ(Check(text, TiledSyntax::Xml, scale, fault), MapResult::Read) << fault.reason;
    EXPECT_EQ(Check(text, TiledSyntax::Xml, scale == 1 ? 2 : 1, fault), MapResult::BadTileset);
  }
}

TEST(TiledTilesetTest, EscapesTheNameForXml) {
  std::string text;
  ASSERT_TRUE(WriteTiledTileset("a&b<\"c\">\xC3\xA9.png", 1, text));
  EXPECT_NE(text.find("name=\"a&amp;b&lt;&quot;c&quot;&gt;\xC3\xA9\""), std::string::npos) << text;
  EXPECT_NE(text.find("source=\"a&amp;b&lt;&quot;c&quot;&gt;\xC3\xA9.png\""), std::string::npos) << text;
  MapFault fault;
  EXPECT_EQ(Check(text, TiledSyntax::Xml, 1, fault), MapResult::Read) << fault.reason;
}

TEST(TiledTilesetTest, RefusesANameXmlCannotHold) {
  for (const char* name : {"a\nb.png", "a\x7F.png", "\xFF.png", "\xC3.png", "\xC0\xAF.png",
                           "\xED\xA0\x80.png", "\xC2\x85.png", "\xF4\x90\x80\x80.png"}) {
    std::string text = "kept";
    EXPECT_FALSE(WriteTiledTileset(name, 1, text)) << name;
    EXPECT_EQ(text, "kept");
  }
}

struct BadTileset {
  TiledSyntax syntax;
  MapResult result;
  const char* text;
  const char* reason;
};

TEST(TiledTilesetTest, RefusesATilesetOfAnotherShape) {
  const BadTileset cases[] = {
      {TiledSyntax::Xml, MapResult::Malformed, "", "empty"},
      {TiledSyntax::Xml, MapResult::Malformed, "<tileset tilewidth=\"8\"", "not well-formed at line 1"},
      {TiledSyntax::Xml, MapResult::Malformed, "<map/>", "first element is \"map\", not tileset"},
      {TiledSyntax::Xml, MapResult::Malformed, R"(<tileset tilewidth="8" tileheight="8" tilecount="256"/>)",
       "the tileset at line 1 gives no"},
      {TiledSyntax::Xml, MapResult::BadTileset,
       R"(<tileset tilewidth="8" tileheight="8" tilecount="255" columns="16"/>)",
       "the tileset at line 1 has 255 tiles in 16 columns"},
      {TiledSyntax::Xml, MapResult::BadTileset,
       R"(<tileset tilewidth="16" tileheight="16" tilecount="256" columns="16"/>)",
       "tiles of 16 x 16 pixels, not the map's 8 x 8"},
      {TiledSyntax::Json, MapResult::Read,
       R"({"tilewidth":8, "tileheight":8, "tilecount":256, "columns":16})", ""},
      {TiledSyntax::Json, MapResult::BadTileset,
       R"({"tilewidth":8, "tileheight":8, "tilecount":256, "columns":15})",
       "the tileset has 256 tiles in 15 columns"},
      {TiledSyntax::Json, MapResult::Malformed,
       R"({"tilewidth":8, "tileheight":8, "tilecount":256, "columns":"16"})",
       "columns is not a whole number"},
      {TiledSyntax::Json, MapResult::Malformed, R"({"tilewidth":8,)", "JSON is not well-formed at line 1"},
      {TiledSyntax::Xml, MapResult::Read,
       "<tileset tilewidth=\"8\" tileheight=\"8\">\n<image source=\"t.png\" width=\"128\" "
       "height=\"128\"/>\n</tileset>",
       ""},
      {TiledSyntax::Xml, MapResult::BadTileset,
       "<tileset tilewidth=\"8\" tileheight=\"8\">\n<image source=\"t.png\" width=\"128\" "
       "height=\"64\"/>\n</tileset>",
       "the tileset at line 1 has 128 tiles in 16 columns"},
      {TiledSyntax::Xml, MapResult::Malformed,
       "<tileset tilewidth=\"8\" tileheight=\"8\">\n<image source=\"t.png\" width=\"x\"/>\n</tileset>",
       "the tileset's image at line 2: its width \"x\" is not a whole number"},
      {TiledSyntax::Json, MapResult::Read,
       R"({"tilewidth":8, "tileheight":8, "imagewidth":128, "imageheight":128})", ""},
  };
  for (const BadTileset& bad : cases) {
    MapFault fault;
    EXPECT_EQ(Check(bad.text, bad.syntax, 1, fault), bad.result) << bad.text << ": " << fault.reason;
    EXPECT_NE(std::string(fault.reason).find(bad.reason), std::string::npos) << fault.reason;
  }
}

TEST(TiledTilesetTest, TellsTheSyntaxByTheEnding) {
  EXPECT_EQ(TiledSyntaxOfName("a.tmx"), TiledSyntax::Xml);
  EXPECT_EQ(TiledSyntaxOfName("dir.tmj/A.TSX"), TiledSyntax::Xml);
  EXPECT_EQ(TiledSyntaxOfName("a.tmj"), TiledSyntax::Json);
  EXPECT_EQ(TiledSyntaxOfName("a.Json"), TiledSyntax::Json);
  EXPECT_EQ(TiledSyntaxOfName("a.tsj"), TiledSyntax::Json);
  EXPECT_EQ(TiledSyntaxOfName("tmx"), std::nullopt);
  EXPECT_EQ(TiledSyntaxOfName("a.png"), std::nullopt);
}

} // namespace
