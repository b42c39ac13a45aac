#include "picture/tile_picture.h"

#include <algorithm>

#include "expected_picture.h"
#include "test_files.h"
#include "tileset/sc4_format.h"

namespace {

// The tile set of `sc4`, in TVK byte order as the loaders give it.
TileSet TileSetOf(const Bytes& sc4) {
  Sc4Bytes bytes{};
  std::copy_n(sc4.begin(), bytes.size(), bytes.begin());
  return TileSetOfSc4(bytes);
}

Rgba PixelAt(const TilePicture& picture, int x, int y) {
  const auto at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) *
      4;
  return {picture.uRgba[at], picture.uRgba[at + 1], picture.uRgba[at + 2], picture.uRgba[at + 3]};
}

struct PixelCase {
  int x;
  int y;
  Rgba rgba;
  const char* what;
};

constexpr Rgba kTransparent = {0, 0, 0, 0};

// Worked out by hand from KnownTilesSc4, so that the rules themselves are checked, not only
// their second reading in ExpectedPixel.
TEST(DrawTileSetTest, GivesKnownPixelsTheirColours) {
  const TilePicture picture = DrawTileSet(TileSetOf(KnownTilesSc4()), 1);
  const PixelCase cases[] = {
      {0, 0, {255, 0, 0, 255}, "tile 0, a set row: its high nibble, colour 1"},
      {7, 1, {0, 0, 255, 255}, "tile 0, the last pixel of a set row, colour 2"},
      {3, 7, kTransparent, "tile 0, a set row of colour 0"},
      {8, 0, {0, 255, 0, 255}, "tile 1, a clear row: its low nibble, colour 3"},
      {15, 2, {255, 255, 255, 255}, "tile 1, clear in colour 15"},
      {12, 7, kTransparent, "tile 1, clear in colour 0"},
      {16, 0, {255, 0, 0, 255}, "tile 2, row 0x80: the leftmost pixel is bit 7"},
      {17, 0, {0, 0, 255, 255}, "tile 2, row 0x80, then clear"},
      {16, 1, {255, 0, 0, 255}, "tile 2, row 0x01: clear at the left"},
      {23, 1, {0, 0, 255, 255}, "tile 2, row 0x01: set at the right"},
      {16, 2, {36, 109, 73, 255}, "tile 2, levels 1, 3 and 2"},
      {17, 2, kTransparent, "tile 2, clear in colour 0"},
      {16, 3, {36, 109, 73, 255}, "tile 2, row 0x5A: clear in colour 4"},
      {17, 3, kTransparent, "tile 2, row 0x5A: set in colour 0"},
      {16, 4, {146, 219, 182, 255}, "tile 2, levels 4, 6 and 5"},
      {23, 4, {255, 0, 255, 255}, "tile 2, palette bits that mean nothing are left out"},
      {8, 8, {255, 255, 255, 255}, "tile 17, at column 1 of row 1"},
      {9, 8, {146, 219, 182, 255}, "tile 17, clear"},
      {127, 127, {255, 0, 255, 255}, "tile 255, its last pixel"},
      {120, 127, kTransparent, "tile 255, clear in colour 0"},
  };
  for (const PixelCase& c : cases) {
    EXPECT_EQ(PixelAt(picture, c.x, c.y), c.rgba) << c.what;
  }
}

TEST(DrawTileSetTest, DrawsEveryPixelAsASquareOfTheScale) {
  const Bytes sc4 = KnownTilesSc4();
  for (const int scale : {1, 3, 16}) {
    const TilePicture picture = DrawTileSet(TileSetOf(sc4), scale);
    ASSERT_EQ(picture.uRgba.size(), static_cast<std::size_t>(picture.width * picture.height * 4));
    EXPECT_TRUE(IsPictureOf(sc4, scale, picture.width, picture.height, picture.uRgba.data()));
  }
}

} // namespace
