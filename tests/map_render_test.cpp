// The renderer on maps of every shape written for it, each pixel against the map drawn again
// by the test apart from the renderer, and on the faults a map may hold.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "drawn_maps.h"
#include "map_render/map_render.h"
#include "png/png_codec.h"
#include "test_files.h"
#include "tiled/tiled_map.h"

namespace {

// Gives the tests one path from a map written to the test's directory to its drawn picture. A
// fault on the way comes back as a failed assertion with its reason, so a test wraps the call in
// ASSERT_TRUE before it looks at the picture.
class MapRenderTest : public FileTest {
protected:
  // Reads the map and its tilesets as zandrel-map does, and draws it.
  ::testing::AssertionResult Render(const DrawnMap& map, const std::vector<std::string>& layers,
                                    DecodedImage& drawn) {
    WriteDrawnMap(map, dir_);
    const Bytes bytes = ReadBytes(Path(map.name));
    TiledScene scene;
    MapFault fault;
    // The syntax follows from the file's name and is dereferenced at once, so a map or tileset
    // written for these tests needs a name that TiledSyntaxOfName knows.
    if (ReadTiledScene(bytes.data(), bytes.size(), *TiledSyntaxOfName(map.name.c_str()), scene, fault) !=
        MapResult::Read) {
      return ::testing::AssertionFailure() << fault.reason;
    }
    ScenePictures pictures;
    // Tilesets are taken in the scene's order, because each one reused or added appends its entry
    // to `ofTileset`, which is indexed as the scene's tilesets are.
    for (TiledTilesetInfo& tileset : scene.tilesets) {
      // A tileset with a source keeps its data in a file of its own, which has to be read before
      // its image is known; one without is complete in the map already.
      if (!tileset.source.empty()) {
        const Bytes file = ReadBytes(Path(tileset.source));
        if (ReadTiledTilesetFile(file.data(), file.size(), *TiledSyntaxOfName(tileset.source.c_str()),
                                 tileset, fault) != MapResult::Read) {
          return ::testing::AssertionFailure() << fault.reason;
        }
      }
      // A true result has also recorded the picture for this tileset, so adding it again would
      // give the tileset two entries and shift those after it.
      if (ReuseTilesetPicture(pictures, tileset.image, tileset)) {
        continue;
      }
      const Bytes png = ReadBytes(Path(tileset.image));
      RenderFault renderFault;
      if (AddTilesetPicture(pictures, tileset.image, png.data(), png.size(), tileset, renderFault) !=
          RenderResult::Drawn) {
        return ::testing::AssertionFailure() << renderFault.reason;
      }
    }
    RenderFault renderFault;
    if (RenderScene(scene, pictures, layers, drawn, renderFault) != RenderResult::Drawn) {
      return ::testing::AssertionFailure() << renderFault.reason;
    }
    return ::testing::AssertionSuccess();
  }
};

// The cells whose pixels differ, "(x, y)" each.
std::string DifferingCells(const DrawnMap& map, const DecodedImage& drawn, const RgbaImage& want) {
  // Both pictures are read at positions taken from the map's size, so they must be at least that
  // large; the test of every shape asserts the size first for that reason. An empty result means
  // that all cells agree.
  std::string cells;
  for (int cy = 0; cy < map.height; ++cy) {
    for (int cx = 0; cx < map.width; ++cx) {
      bool same = true;
      for (int y = 0; y < map.tileHeight; ++y) {
        for (int x = 0; x < map.tileWidth; ++x) {
          const int px = cx * map.tileWidth + x;
          const int py = cy * map.tileHeight + y;
          // Four bytes a pixel, row after row: in a picture 32 pixels wide, pixel (2, 1) starts at
          // byte (1 * 32 + 2) * 4 = 136.
          const std::uint8_t* got =
              &drawn.uPixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(drawn.width) +
                              static_cast<std::size_t>(px)) *
                             4];
          const Rgba wanted = PixelOf(want, px, py);
          // All four channels count, even where alpha is 0, so this is stricter than
          // DifferingPixels: a transparent pixel must have the expected red, green and blue too.
          same = same && got[0] == wanted.red && got[1] == wanted.green && got[2] == wanted.blue &&
                 got[3] == wanted.alpha;
        }
      }
      // A cell is told once however many of its pixels differ, which keeps the failure short and
      // points at the tile that was drawn wrongly.
      cells += same ? "" : " (" + std::to_string(cx) + ", " + std::to_string(cy) + ")";
    }
  }
  return cells;
}

TEST_F(MapRenderTest, DrawsEveryCellOfEveryShapeAsTiledDrawsIt) {
  for (const DrawnMap& map : DrawnMaps()) {
    SCOPED_TRACE(map.name);
    DecodedImage drawn;
    // With no layer named, the visible layers are drawn.
    ASSERT_TRUE(Render(map, {}, drawn));
    ASSERT_EQ(drawn.width, map.width * map.tileWidth);
    ASSERT_EQ(drawn.height, map.height * map.tileHeight);
    EXPECT_FALSE(drawn.indexed);
    EXPECT_EQ(DifferingCells(map, drawn, ExpectedDrawing(map)), "");
  }
}

TEST_F(MapRenderTest, DrawsTheLayersNamedHiddenOrNot) {
  // The vector is kept in a local because `map` refers into it. The test needs the map with the
  // layers named below, taken as the last of the list, and the name is asserted so that a map
  // added after it fails here and not as a puzzling difference of pixels.
  const std::vector<DrawnMap> maps = DrawnMaps();
  const DrawnMap& map = maps.back();
  ASSERT_EQ(map.name, "layers.tmx");
  // Lists of one and of two names, and one with Over before Ground, are each drawn and compared
  // with the test's own drawing of the same list. The first element spells out its type so that
  // the braces after it convert to the same one.
  for (const std::vector<std::string>& layers :
       {std::vector<std::string>{"Hidden"}, {"Hidden", "Over"}, {"Over", "Ground"}, {"Fringe"}}) {
    SCOPED_TRACE(layers[0]);
    DecodedImage drawn;
    ASSERT_TRUE(Render(map, layers, drawn));
    EXPECT_EQ(DifferingCells(map, drawn, ExpectedDrawing(map, layers)), "");
  }
}

// Tiled's own picture of the map `name` in `dir` by tmxrasterizer, with `options`; false where
// it wrote none.
bool Rasterized(const std::string& dir, const std::string& name, const std::string& options,
                DecodedImage& drawn) {
  // The shell moves into `dir` first, so the map is named without a path, and tiled.png and the
  // log land beside it. Qt's offscreen platform lets the program run without a display. The
  // directory and the name stand in single quotes and so may hold spaces, but no single quote.
  const std::string command = "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer " + options +
                              " '" + name + "' tiled.png >>tiled.log 2>&1";
  if (std::system(command.c_str()) != 0) { // NOLINT(cert-env33-c): Tiled's own program, through the shell
    return false;
  }
  const Bytes png = ReadBytes(dir + "/tiled.png");
  PngFault fault;
  // An indexed picture counts as a failure, since the comparison reads `uPixels` as four bytes a
  // pixel.
  return DecodePng(png.data(), png.size(), 4096, 4096, drawn, fault) == PngResult::Done && !drawn.indexed;
}

// The shell's `command -v` exits with 0 only where it finds the program, so tests can skip before
// they write or draw anything.
bool HasTmxrasterizer() {
  return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0; // NOLINT(cert-env33-c)
}

// The pixels of two RGBA pictures of one size that differ, a transparent pixel the same as any
// other; and the first few, "(x, y) a b".
std::string DifferingPixels(const DecodedImage& got, const DecodedImage& want, int& count) {
  std::string first;
  count = 0;
  // The walk ends with the shorter picture and takes coordinates from the width of `got`, so
  // callers compare the sizes beforehand; a picture cut short would otherwise pass.
  for (std::size_t at = 0; at < got.uPixels.size() && at < want.uPixels.size(); at += 4) {
    const std::uint8_t* a = &got.uPixels[at];
    const std::uint8_t* b = &want.uPixels[at];
    // Alpha must agree in every case, and colour only where something shows: (9, 9, 9, 0) equals
    // (0, 0, 0, 0), but not (0, 0, 0, 1).
    const bool same = a[3] == b[3] && (a[3] == 0 || std::equal(a, a + 3, b));
    // The count goes up only for a pixel that differs, and goes on past the four that are listed,
    // so the caller gets the full number with a short text.
    if (!same && ++count <= 4) {
      // Byte 80 of a picture 16 pixels wide is pixel 80 / 4 = 20, which is x 20 % 16 = 4 and y 20
      // / 16 = 1.
      const std::size_t pixel = at / 4;
      const auto width = static_cast<std::size_t>(got.width);
      first += " (" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) + ") ";
      for (const std::uint8_t* p : {a, b}) {
        first += std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
                 std::to_string(p[3]) + (p == a ? " vs " : "");
      }
    }
  }
  return first;
}

TEST_F(MapRenderTest, DrawsTransparentColoursOpacitiesGroupsAndOffsetsAsTmxrasterizerDoes) {
  if (!HasTmxrasterizer()) {
    GTEST_SKIP() << "Tiled's tmxrasterizer is not installed (scripts/setup tests installs it)";
  }
  for (const DrawnMap& map : LookMaps()) {
    SCOPED_TRACE(map.name);
    DecodedImage drawn;
    ASSERT_TRUE(Render(map, {}, drawn));
    DecodedImage tiled;
    // Render has already written the map and its files to `dir_`, which is where the program looks
    // for them, so the two calls cannot change places.
    ASSERT_TRUE(Rasterized(dir_, map.name, "", tiled));
    ASSERT_EQ(tiled.width, drawn.width);
    ASSERT_EQ(tiled.height, drawn.height);
    int count = 0;
    const std::string first = DifferingPixels(drawn, tiled, count);
    EXPECT_EQ(count, 0) << first;
  }
}

// A scene of 2 x 1 cells of `tile` x `tile` pixels over one tileset of 4 tiles in 2 columns,
// its picture all opaque.
TiledScene SmallScene(int width, int height, std::vector<std::uint32_t> gids) {
  // Four tiles in two columns take a picture of 2 * `width` by 2 * `height` pixels: 8 x 8 tiles
  // need 16 x 16. The gids that belong to the tileset are 1 to 4, and the places are the ones that
  // the expected reasons quote.
  TiledScene scene;
  scene.width = 2;
  scene.height = 1;
  scene.tileWidth = width;
  scene.tileHeight = height;
  TiledTilesetInfo tileset;
  tileset.firstGid = 1;
  tileset.tileWidth = width;
  tileset.tileHeight = height;
  tileset.count = 4;
  tileset.columns = 2;
  tileset.place = "the tileset at line 3";
  tileset.image = "t.png";
  scene.tilesets.push_back(tileset);
  TiledLayer layer;
  layer.name = "l";
  layer.place = "layer \"l\" at line 4";
  layer.gids = std::move(gids);
  scene.layers.push_back(layer);
  return scene;
}

// Every byte is 255, so each pixel is white with full alpha; tests that must tell tiles apart
// change bytes afterwards.
RgbaImage Opaque(int width, int height) {
  RgbaImage picture;
  picture.width = width;
  picture.height = height;
  picture.uRgba.assign(static_cast<std::size_t>(width * height) * 4, 255);
  return picture;
}

// One picture for every tileset of `scene`.
ScenePictures OnePicture(const TiledScene& scene, const RgbaImage& picture) {
  // The entries of `ofTileset` are indices into `pictures`, here all 0. Filling both by hand
  // leaves PNG and the checks of AddTilesetPicture out of the renderer's tests.
  ScenePictures pictures;
  pictures.pictures.push_back(picture);
  pictures.ofTileset.assign(scene.tilesets.size(), 0);
  return pictures;
}

TEST_F(MapRenderTest, RefusesWhatItCannotDraw) {
  struct Case {
    const char* what;
    TiledScene scene;
    RgbaImage picture;
    std::vector<std::string> layers;
    RenderResult result;
    const char* reason;
  };
  // Each scene below starts from one that can be drawn and is changed in one respect, so that a
  // single rule is what refuses it.
  TiledScene otherSize = SmallScene(8, 8, {1, 2});
  otherSize.tilesets[0].tileWidth = 16;
  TiledScene hidden = SmallScene(8, 8, {1, 2});
  hidden.layers[0].visible = false;
  TiledScene huge = SmallScene(8, 8, {1, 2});
  // 129 cells of 16 pixels are 2064, just past 2048. The tileset's tiles are widened along with
  // the map's, or the case would be refused for their size.
  huge.width = 129;
  huge.tileWidth = 16;
  huge.tilesets[0].tileWidth = 16;
  TiledScene halfCell = SmallScene(8, 8, {1, 2});
  halfCell.layers[0].offsetX = 4;
  TiledScene tinted = SmallScene(8, 8, {1, 2});
  tinted.layers[0].tint = "#ff0000";
  TiledScene movedPast = SmallScene(8, 8, {1, 2});
  // 250 cells are 2000 pixels and would fit; the offset of 80 is 10 more cells, and 260 * 8 = 2080
  // does not. The limit thus holds for the drawing with its offsets and not for the map alone.
  movedPast.width = 250;
  movedPast.layers[0].offsetX = 80;
  TiledScene layered = SmallScene(8, 8, {});
  // 256 cells of 8 pixels are 2048 each way, which one layer may have. Five such layers come to 5
  // * 2048 * 2048 = 20971520 pixels, past the 16777216 that four fill exactly.
  layered.width = 256;
  layered.height = 256;
  layered.layers.resize(5, layered.layers[0]);
  const std::vector<Case> cases = {
      {"beyond",
       SmallScene(8, 8, {1, 5}),
       Opaque(16, 16),
       {},
       RenderResult::BeyondTileset,
       "layer \"l\" at line 4: the cell at x 1, y 0 has gid 5, beyond the 4 tiles of the tileset at line 3 "
       "(gids 1 to 4)"},
      {"turned",
       SmallScene(16, 8, {1, 0x20000002u}),
       Opaque(32, 16),
       {},
       RenderResult::BadFlip,
       "layer \"l\" at line 4: the cell at x 1, y 0 is flipped anti-diagonally, which a tile of 16 x 8 "
       "pixels "
       "cannot be; only a square tile turns"},
      {"size",
       otherSize,
       Opaque(32, 16),
       {},
       RenderResult::BadTileset,
       "the tileset at line 3 has tiles of 16 x 8 pixels, not the map's 8 x 8"},
      {"picture",
       SmallScene(8, 8, {1, 2}),
       Opaque(16, 15),
       {},
       RenderResult::BadTileset,
       "the tileset at line 3 has 4 tiles in 2 columns, which take 16 x 16 pixels of its picture of 16 x 15"},
      {"hidden", hidden, Opaque(16, 16), {}, RenderResult::NoLayer, "the map has no visible tile layer"},
      {"named",
       SmallScene(8, 8, {1, 2}),
       Opaque(16, 16),
       {"l", "m"},
       RenderResult::NoLayer,
       "the map has no tile layer named \"m\""},
      {"huge",
       huge,
       Opaque(32, 32),
       {},
       RenderResult::TooLarge,
       "the map is 129 x 1 cells of 16 x 8 pixels, a picture of 2064 x 8; it may be at most 2048 x 2048 "
       "pixels "
       "(256 x 256 cells of 8 x 8)"},
      {"half a cell",
       halfCell,
       Opaque(16, 16),
       {},
       RenderResult::BadOffset,
       "layer \"l\" at line 4 is offset by 4, 0 pixels, which are not whole cells of 8 x 8; move it by whole "
       "cells, or give it no offset"},
      {"tinted",
       tinted,
       Opaque(16, 16),
       {},
       RenderResult::Tinted,
       "layer \"l\" at line 4 is tinted #ff0000, which is not drawn; clear its Tint Color in Tiled, or leave "
       "it "
       "out with --layer"},
      {"moved past",
       movedPast,
       Opaque(16, 16),
       {},
       RenderResult::TooLarge,
       "the map is 260 x 1 cells of 8 x 8 pixels, a picture of 2080 x 8; it may be at most 2048 x 2048 "
       "pixels "
       "(256 x 256 cells of 8 x 8)"},
      {"layers",
       layered,
       Opaque(16, 16),
       {},
       RenderResult::TooLarge,
       "the map's 5 layers to draw of 2048 x 2048 pixels take 20971520 pixels; a map drawn from its tilesets "
       "takes at most 16777216 (4 such layers); name fewer with --layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedImage drawn;
    // A width that no case would draw, set beforehand to show that a refusal leaves the caller's
    // picture untouched.
    drawn.width = 77;
    RenderFault fault;
    EXPECT_EQ(RenderScene(c.scene, OnePicture(c.scene, c.picture), c.layers, drawn, fault), c.result);
    EXPECT_STREQ(fault.reason, c.reason);
    EXPECT_EQ(drawn.width, 77) << "the picture is written only where it is drawn";
  }
}

TEST_F(MapRenderTest, ShowsTheLayerBelowThroughTransparentPixelsAndLeavesEmptyCellsTransparent) {
  TiledScene scene = SmallScene(8, 8, {1, 0});
  // A copy of the lower layer, changed only in its gids and appended, so it is drawn on top. Cell
  // 1 is 0 in both layers and nothing covers it.
  TiledLayer over = scene.layers[0];
  over.gids = {2, 0};
  scene.layers.push_back(over);
  RgbaImage picture = Opaque(16, 16);
  // Tile 2 (gid 2) is transparent but for its top left pixel, red.
  for (int y = 0; y < 8; ++y) {
    // Tile 2 takes x 8 to 15 and y 0 to 7 of the picture. Alpha stays 255 at (8, 0) alone, and
    // with green set to 0 that pixel becomes (255, 0, 255).
    for (int x = 8; x < 16; ++x) {
      const auto at = static_cast<std::size_t>(y * 16 + x) * 4;
      picture.uRgba[at + 3] = x == 8 && y == 0 ? 255 : 0;
      picture.uRgba[at + 1] = 0;
    }
  }
  DecodedImage drawn;
  RenderFault fault;
  ASSERT_EQ(RenderScene(scene, OnePicture(scene, picture), {}, drawn, fault), RenderResult::Drawn)
      << fault.reason;
  const auto pixel = [&](int x, int y) {
    const std::uint8_t* at = &drawn.uPixels[static_cast<std::size_t>(y * drawn.width + x) * 4];
    return std::vector<int>{at[0], at[1], at[2], at[3]};
  };
  // Pixel (0, 0) comes from the upper layer. At (1, 0) that layer is transparent and the white of
  // tile 1 below shows. Pixel (9, 3) is in cell 9 / 8 = 1, empty in both layers, and has 0 in all
  // four channels.
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 255, 255}));
  EXPECT_EQ(pixel(1, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(9, 3), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(MapRenderTest, RefusesATilesetPictureThatIsNoPngOrTooLarge) {
  TiledTilesetInfo tileset;
  tileset.place = "the tileset at line 3";
  ScenePictures pictures;
  RenderFault fault;
  const Bytes text = {'n', 'o', 't'};
  EXPECT_EQ(AddTilesetPicture(pictures, "t.png", text.data(), text.size(), tileset, fault),
            RenderResult::BadPicture);
  // Only the start of the reason is looked for, as what follows comes from the PNG decoder.
  EXPECT_NE(std::string(fault.reason).find("the picture of the tileset at line 3: "), std::string::npos)
      << fault.reason;
  Bytes png;
  PngFault pngFault;
  // One pixel wider than the limit, and one row high so that the picture stays small.
  ASSERT_EQ(EncodePng(Opaque(4097, 1), png, pngFault), PngResult::Done);
  EXPECT_EQ(AddTilesetPicture(pictures, "t.png", png.data(), png.size(), tileset, fault),
            RenderResult::BadPicture);
  EXPECT_NE(std::string(fault.reason).find("at most 4096 x 4096"), std::string::npos) << fault.reason;
}

// Tilesets out of the order of their first gids, as Tiled keeps them where one was added
// first: each gid drawn from the tileset of the largest first gid not past it.
TEST_F(MapRenderTest, FindsEachGidsTilesetWhateverTheirOrder) {
  TiledScene scene = SmallScene(8, 8, {6, 2});
  // With 4 tiles each, the tilesets hold gids 1 to 4 and 5 to 8. Putting the later one in front
  // means that a search which trusts the order, or takes the first tileset whose first gid is
  // small enough, can go wrong.
  TiledTilesetInfo second = scene.tilesets[0];
  second.firstGid = 5;
  scene.tilesets.insert(scene.tilesets.begin(), second);
  ScenePictures pictures;
  // The pictures differ only in red, so that one byte tells which tileset was used: 10 for the one
  // from gid 5, now first in the scene, and 20 for the one from gid 1.
  for (const int red : {10, 20}) {
    RgbaImage picture = Opaque(16, 16);
    for (std::size_t at = 0; at < picture.uRgba.size(); at += 4) {
      picture.uRgba[at] = static_cast<std::uint8_t>(red);
    }
    pictures.pictures.push_back(picture);
  }
  pictures.ofTileset = {0, 1};
  DecodedImage drawn;
  RenderFault fault;
  ASSERT_EQ(RenderScene(scene, pictures, {}, drawn, fault), RenderResult::Drawn) << fault.reason;
  EXPECT_EQ(drawn.uPixels[0], 10) << "gid 6 is the second tile of the tileset from gid 5";
  // Byte 8 * 4 is the start of pixel (8, 0), the first of the second cell.
  EXPECT_EQ(drawn.uPixels[std::size_t{8} * 4], 20) << "gid 2 is the second tile of the tileset from gid 1";
}

// Each file's picture decoded once, however many tilesets name it, and all of them within the
// pixels a map's tilesets may take, refused from the header before the pixels are decoded.
TEST_F(MapRenderTest, DecodesEachPictureOnceAndRefusesPicturesOfTooManyPixels) {
  Bytes png;
  PngFault pngFault;
  ASSERT_EQ(EncodePng(Opaque(16, 16), png, pngFault), PngResult::Done);
  TiledTilesetInfo tileset;
  tileset.place = "the tileset at line 3";
  ScenePictures pictures;
  RenderFault fault;
  // The first picture becomes index 0 and gives the tileset its entry in `ofTileset`.
  ASSERT_EQ(AddTilesetPicture(pictures, "t.png", png.data(), png.size(), tileset, fault),
            RenderResult::Drawn);
  EXPECT_TRUE(ReuseTilesetPicture(pictures, "t.png", tileset));
  // The same file with another transparent colour has other pixels once decoded, so name and
  // colour together decide whether a picture can be shared.
  TiledTilesetInfo holed = tileset;
  holed.transparent = 0xFFFFFF;
  EXPECT_FALSE(ReuseTilesetPicture(pictures, "t.png", holed))
      << "a picture made transparent in another colour";
  EXPECT_FALSE(ReuseTilesetPicture(pictures, "u.png", tileset));
  ASSERT_EQ(AddTilesetPicture(pictures, "t.png", png.data(), png.size(), holed, fault), RenderResult::Drawn);
  EXPECT_EQ(pictures.pictures.size(), 2u);
  // One entry for each successful call: added as 0, reused as 0, added as 1. The two lookups that
  // returned false left none.
  EXPECT_EQ(pictures.ofTileset, (std::vector<std::size_t>{0, 0, 1}));
  // Only decoded pictures count: two of 16 x 16 are 512 pixels, though three tilesets use them.
  EXPECT_EQ(pictures.pixels, 2 * 16 * 16);
  EXPECT_EQ(pictures.pictures[1].uRgba[3], 0) << "white made transparent";

  // The picture's 256 pixels on top of the limit less 255 are one too many, the smallest excess
  // possible.
  pictures.pixels = kMaxTilesetPixels - 255;
  EXPECT_EQ(AddTilesetPicture(pictures, "u.png", png.data(), png.size(), tileset, fault),
            RenderResult::BadPicture);
  EXPECT_STREQ(fault.reason, "the picture of the tileset at line 3 is 16 x 16 pixels, which with the 2 other "
                             "pictures of the map's tilesets make 16777217 pixels; they may make at most "
                             "16777216 (one picture of 4096 x 4096)");
  // A refused picture leaves the lists as they were, with neither a picture nor a tileset's entry
  // added.
  EXPECT_EQ(pictures.pictures.size(), 2u);
  EXPECT_EQ(pictures.ofTileset.size(), 3u);

  // And their files within as many bytes as one input file, counted before anything is decoded.
  pictures.pixels = 0;
  // The pixel count is back at 0, so only the bytes can refuse the picture now. Ten bytes are
  // left, and a PNG's signature and header chunk alone are longer.
  pictures.bytes = kMaxTilesetPictureBytes - 10;
  EXPECT_EQ(AddTilesetPicture(pictures, "u.png", png.data(), png.size(), tileset, fault),
            RenderResult::BadPicture);
  EXPECT_NE(std::string(fault.reason).find("with the 2 other pictures of the map's tilesets make "),
            std::string::npos)
      << fault.reason;
  EXPECT_NE(std::string(fault.reason).find(" bytes; they may make at most 64 MiB"), std::string::npos)
      << fault.reason;
  EXPECT_EQ(pictures.pictures.size(), 2u);
}

// The lines of a text file.
std::vector<std::string> LinesOf(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  std::vector<std::string> lines;
  std::string line;
  // A line is stored when its newline is met, so text after the last newline is not returned; the
  // lists read here come from grep and sort, which end each line with one.
  for (const std::uint8_t byte : bytes) {
    if (byte == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(byte);
    }
  }
  return lines;
}

// The value of attribute `name` in the first element `element` of an XML text, or "".
std::string AttributeOf(const std::string& text, const std::string& element, const std::string& name) {
  // The space after the element's name keeps "map" from matching a longer name that begins alike.
  // Where the element is absent, the search for '>' starts at npos and finds nothing either, so
  // one test covers both.
  const std::size_t start = text.find("<" + element + " ");
  const std::size_t end = text.find('>', start);
  if (start == std::string::npos || end == std::string::npos) {
    return "";
  }
  const std::string tag = text.substr(start, end - start);
  // The space in front keeps "width" from matching inside "tilewidth".
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) {
    return "";
  }
  // The 3 stands for the space, the equals sign and the opening quote. For "width" found at 4, the
  // value starts at 4 + 5 + 3 = 12 and runs to the next quote.
  const std::size_t value = at + name.size() + 3;
  return tag.substr(value, tag.find('"', value) - value);
}

// tmxrasterizer's options that leave out what the renderer does not draw, a map's objects and
// pictures: --hide-layer for each object and image layer.
std::string HiddenLayers(const std::string& text) {
  std::string options;
  for (const std::string kind : {"objectgroup", "imagelayer"}) {
    // Each search starts one past the last match, so every element of the kind is found once.
    for (std::size_t at = text.find("<" + kind + " "); at != std::string::npos;
         at = text.find("<" + kind + " ", at + 1)) {
      // AttributeOf reads the first element it meets, so the text is cut to begin at this one.
      const std::string name = AttributeOf(text.substr(at), kind, "name");
      options += " --hide-layer '" + name + "'";
    }
  }
  return options;
}

// The slash is kept, so a file's name can be appended directly: "maps/a.tmx" gives "maps/".
// Without a slash, npos + 1 wraps to 0 and the result is "", which leaves names relative to the
// working directory.
std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

// Reads the map at `path`, its tilesets' files and pictures each relative to the file that names
// it, as zandrel-map reads them, and draws every visible layer.
::testing::AssertionResult DrawFile(const std::string& path, DecodedImage& drawn, RenderResult& result,
                                    RenderFault& renderFault) {
  // A map or picture that cannot be read fails the assertion, while the renderer's verdict goes to
  // `result` and leaves the assertion a success; the caller has to check both.
  const Bytes bytes = ReadBytes(path);
  TiledScene scene;
  MapFault fault;
  if (ReadTiledScene(bytes.data(), bytes.size(), TiledSyntax::Xml, scene, fault) != MapResult::Read) {
    return ::testing::AssertionFailure() << fault.reason;
  }
  ScenePictures pictures;
  for (TiledTilesetInfo& tileset : scene.tilesets) {
    // Set anew for each tileset, since one kept in a file moves it: "maps/a.tmx" naming
    // "sets/b.tsx", which names "c.png", leads to "maps/sets/c.png". A tileset inside the map
    // stays with the map's directory.
    std::string from = DirectoryOf(path);
    if (!tileset.source.empty()) {
      const std::string file = from + tileset.source;
      const Bytes text = ReadBytes(file);
      if (ReadTiledTilesetFile(text.data(), text.size(), TiledSyntax::Xml, tileset, fault) !=
          MapResult::Read) {
        return ::testing::AssertionFailure() << file << ": " << fault.reason;
      }
      from = DirectoryOf(file);
    }
    const std::string image = from + tileset.image;
    // The joined path is the key, so tilesets of equal image names in different directories do not
    // share a picture.
    if (ReuseTilesetPicture(pictures, image, tileset)) {
      continue;
    }
    const Bytes png = ReadBytes(image);
    if (AddTilesetPicture(pictures, image, png.data(), png.size(), tileset, renderFault) !=
        RenderResult::Drawn) {
      return ::testing::AssertionFailure() << image << ": " << renderFault.reason;
    }
  }
  result = RenderScene(scene, pictures, {}, drawn, renderFault);
  return ::testing::AssertionSuccess();
}

// Every orthogonal map of Tiled's own examples whose tiles are a multiple of 8 pixels each way,
// as the tiled package installs them (some gzipped), drawn as tmxrasterizer draws it but for
// the objects, which the renderer does not draw: every pixel alike.
TEST_F(MapRenderTest, DrawsTiledsOwnExamplesAsTmxrasterizerDoes) {
  if (!HasTmxrasterizer()) {
    GTEST_SKIP() << "Tiled's tmxrasterizer is not installed (scripts/setup tests installs it)";
  }
  // NOLINTNEXTLINE(cert-env33-c): the package's own list of its files, through the shell
  if (std::system(("dpkg -L tiled 2>/dev/null | grep '/examples$' >'" + Path("root.txt") + "'").c_str()) !=
      0) {
    // The pipeline's status is grep's, which is not 0 where no line matches, so a package without
    // examples and a system without dpkg both end here.
    GTEST_SKIP() << "the tiled package's examples are not installed";
  }
  const std::vector<std::string> roots = LinesOf(Path("root.txt"));
  ASSERT_FALSE(roots.empty());
  const std::string copy = Path("examples");
  // Work is done on a copy because gunzip replaces files in place and tiled.png is written beside
  // each map. The maps are listed after unpacking, when those once gzipped end in .tmx too, and
  // sorted so that the order is the same in each run.
  const std::string unpack = "cp -r '" + roots[0] + "' '" + copy + "' && find '" + copy +
                             "' -name '*.gz' -exec gunzip {} + && find '" + copy +
                             "' -name '*.tmx' | sort >'" + Path("maps.txt") + "'";
  ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack; // NOLINT(cert-env33-c)
  std::vector<std::string> compared;
  for (const std::string& path : LinesOf(Path("maps.txt"))) {
    const Bytes bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // The path below the copy, without the slash between them, names the map in failures.
    const std::string name = path.substr(copy.size() + 1);
    const long width = std::strtol(AttributeOf(text, "map", "tilewidth").c_str(), nullptr, 10);
    const long height = std::strtol(AttributeOf(text, "map", "tileheight").c_str(), nullptr, 10);
    // A missing size reads as 0 and would pass as a multiple of 8, but a text with no map element
    // has no orientation either and is left out by that.
    if (AttributeOf(text, "map", "orientation") != "orthogonal" || width % 8 != 0 || height % 8 != 0) {
      continue;
    }
    if (text.find("<layer ") == std::string::npos) {
      continue; // objects alone, of pictures of their own (sticker-knight's): no tile to draw
    }
    SCOPED_TRACE(name);
    DecodedImage drawn;
    RenderResult result = RenderResult::Drawn;
    RenderFault fault;
    ASSERT_TRUE(DrawFile(path, drawn, result, fault));
    ASSERT_EQ(result, RenderResult::Drawn) << fault.reason;
    DecodedImage tiled;
    // The program runs in the map's own directory, where relative names of tilesets resolve.
    // Object and image layers are hidden there, so that both pictures hold tile layers alone.
    ASSERT_TRUE(
        Rasterized(DirectoryOf(path), name.substr(name.find_last_of('/') + 1), HiddenLayers(text), tiled));
    ASSERT_EQ(tiled.width, drawn.width);
    ASSERT_EQ(tiled.height, drawn.height);
    int count = 0;
    const std::string first = DifferingPixels(drawn, tiled, count);
    EXPECT_EQ(count, 0) << first;
    // Reached only by maps that were drawn and compared, so the final count guards against a test
    // that passes because it skipped everything.
    compared.push_back(name);
  }
  // desert.tmx, rpg/island.tmx, sewers.tmx, orthogonal-outside.tmx and the sewer's rules, as
  // Tiled 1.8 ships them.
  EXPECT_GE(compared.size(), 4u) << "too few of Tiled's examples were found to compare";
}

} // namespace
