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

// The picture's pixels, one colour index a byte.
Bytes IndicesOf(const IndexedImage& picture) {
  Bytes indices;
  const auto rowBytes = (static_cast<std::size_t>(picture.width) + 1) / 2;
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x) {
      const std::uint8_t packed = picture.uRows[y * rowBytes + x / 2];
      indices.push_back(static_cast<std::uint8_t>(x % 2 == 0 ? packed >> 4 : packed & 0x0F));
    }
  }
  return indices;
}

Pixel ColourOf(const IndexedImage& picture, std::size_t index) {
  const Rgba& colour = picture.palette.at(index);
  return {colour.red, colour.green, colour.blue, colour.alpha};
}

// The picture's pixels as four bytes each through its palette, as a viewer shows them.
Bytes RgbaOf(const IndexedImage& picture) {
  Bytes rgba;
  for (const std::uint8_t index : IndicesOf(picture)) {
    const Pixel colour = ColourOf(picture, index);
    rgba.insert(rgba.end(), colour.begin(), colour.end());
  }
  return rgba;
}

Pixel PixelAt(const IndexedImage& picture, int x, int y) {
  const Bytes indices = IndicesOf(picture);
  const int at = y * picture.width + x;
  return ColourOf(picture, indices.at(static_cast<std::size_t>(at)));
}

struct PixelCase {
  int x;
  int y;
  Pixel rgba;
  const char* what;
};

// Colour 0 of KnownTilesSc4, white, made transparent.
constexpr Pixel kTransparent = {255, 255, 255, 0};

// Worked out by hand from KnownTilesSc4, so that the rules themselves are checked, not only
// their second reading in ExpectedPixel.
TEST(DrawTileSetTest, GivesKnownPixelsTheirColours) {
  const IndexedImage picture = DrawTileSet(TileSetOf(KnownTilesSc4()), 1);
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

// Index 0 is transparent in the colour of palette entry 0, and every other entry is opaque, so
// the picture holds the whole palette and the bytes of a picture depend on nothing else.
TEST(DrawTileSetTest, TakesItsPaletteFromTheTileSetWithEntryZeroTransparent) {
  const Bytes sc4 = KnownTilesSc4();
  const IndexedImage picture = DrawTileSet(TileSetOf(sc4), 1);
  for (int i = 0; i < kIndexedColours; ++i) {
    EXPECT_EQ(ColourOf(picture, static_cast<std::size_t>(i)), ExpectedColour(sc4, i)) << "entry " << i;
  }
}

TEST(DrawTileSetTest, DrawsEveryPixelAsASquareOfTheScale) {
  const Bytes sc4 = KnownTilesSc4();
  for (const int scale : {1, 3, 4, 16}) {
    const IndexedImage picture = DrawTileSet(TileSetOf(sc4), scale);
    ASSERT_EQ(picture.uRows.size(), static_cast<std::size_t>(picture.width / 2 * picture.height));
    EXPECT_TRUE(IsIndexedPictureOf(sc4, scale, picture.width, picture.height, IndicesOf(picture).data()));
    EXPECT_TRUE(IsPictureOf(sc4, scale, picture.width, picture.height, RgbaOf(picture).data()));
  }
}

} // namespace
