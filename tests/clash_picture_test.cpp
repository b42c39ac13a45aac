#include "picture/clash_picture.h"

#include "picture/map_picture.h"

#include <utility>

#include <gtest/gtest.h>

#include "import_pictures.h"
#include "sample_tile_sets.h"

namespace {

constexpr Rgba kGreen = {36, 219, 36, 255};
constexpr Rgba kRed = {255, 36, 36, 255};
constexpr Rgba kWhite = {255, 255, 255, 255};

// A picture at scale 2 of two tile rows: tile 17 line 3 clashes, from a transparent pixel of
// some RGB on; tile 4 line 6 holds two
// colours, one of them a half-transparent one taken as opaque by --fit.
DecodedImage PictureWithAClash() {
  DecodedImage image = RgbaPicture(2, 2);
  const Rgba clash[8] = {{1, 2, 3, 0}, kGreen, kRed, kWhite, kWhite, kWhite, kWhite, kWhite};
  for (int x = 0; x < 8; ++x) {
    PaintCell(image, 2, 8 + x, 11, clash[x]);
    PaintCell(image, 2, 32 + x, 6, x < 4 ? kRed : Rgba{255, 255, 255, 200});
  }
  return image;
}

// Each colour of the pictures here as the clash picture dims a row that does not clash: the
// grey of its luma (0.299 R + 0.587 G + 0.114 B) at half brightness, rounded, in its own alpha.
Rgba Dimmed(const Rgba& colour) {
  const std::pair<Rgba, std::uint8_t> greys[] = {
      {kClear, 0},
      {kRed, 51},
      {kGreen, 72},
      {kWhite, 128},
      {{255, 255, 255, 200}, 128},
      {{9, 8, 200, 255}, 15},
  };
  for (const auto& [from, grey] : greys) {
    if (from == colour) {
      return {grey, grey, grey, colour.alpha};
    }
  }
  ADD_FAILURE() << "no grey for " << colour;
  return {};
}

bool InRow(int x, int y, int tile, int line) { return x / 16 == tile % 16 && y / 2 == tile / 16 * 8 + line; }

Rgba At(const RgbaImage& image, int x, int y) {
  const std::uint8_t* pixel = image.uRgba.data() + static_cast<std::size_t>(y * image.width + x) * 4;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST(DrawClashesTest, KeepsThePixelsOfTheMarkedRowsAndDimsTheOthers) {
  const DecodedImage image = PictureWithAClash();
  ImportOptions options;
  for (const bool fit : {false, true}) {
    options.fit = fit;
    TileSet tiles = MarkedTileSet();
    ImportReport report;
    const ImportResult result = ImportPicture(image, options, tiles, report);
    EXPECT_EQ(result, fit ? ImportResult::Imported : ImportResult::PartialAlpha);
    if (!fit) {
      EXPECT_TRUE(DrawClashes(image, report).uRgba.empty()) << "nothing to draw before the rows are read";
      continue;
    }
    const RgbaImage clashes = DrawClashes(image, report);
    ASSERT_EQ(clashes.width, 256);
    ASSERT_EQ(clashes.height, 32);
    ASSERT_EQ(clashes.uRgba.size(), image.uPixels.size());
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 256; ++x) {
        const std::uint8_t* pixel = image.uPixels.data() + static_cast<std::size_t>(y * 256 + x) * 4;
        const Rgba colour = {pixel[0], pixel[1], pixel[2], pixel[3]};
        ASSERT_EQ(At(clashes, x, y), InRow(x, y, 17, 3) ? colour : Dimmed(colour)) << x << ", " << y;
      }
    }
    EXPECT_EQ(At(clashes, 16, 22), (Rgba{1, 2, 3, 0}));
    EXPECT_EQ(At(clashes, 64, 12), (Rgba{51, 51, 51, 255})) << "red, in a row that does not clash";
    EXPECT_EQ(At(clashes, 72, 12), (Rgba{128, 128, 128, 200})) << "white, alpha 200";
  }
}

TEST(DrawClashesTest, DrawsTheOffPaletteRowsOfAnIndexedPicture) {
  DecodedImage image = IndexedPicture(1, 1, {kClear, kRed, kGreen, {9, 8, 200, 255}});
  PaintIndex(image, 1, 20, 5, 3); // tile 2, line 5
  PaintIndex(image, 1, 21, 5, 1);
  PaintIndex(image, 1, 0, 0, 2);
  ImportOptions options;
  TileSet base{};
  base.uPalette[2] = 0x71; // red at 1, green at 2
  base.uPalette[3] = 0x01;
  base.uPalette[4] = 0x11;
  base.uPalette[5] = 0x06;
  options.base = base;
  TileSet tiles{};
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::OffPalette);
  const RgbaImage clashes = DrawClashes(image, report);
  ASSERT_EQ(clashes.uRgba.size(), 128u * 8 * 4);
  EXPECT_EQ(At(clashes, 20, 5), (Rgba{9, 8, 200, 255}));
  EXPECT_EQ(At(clashes, 21, 5), kRed);
  EXPECT_EQ(At(clashes, 22, 5), kClear);
  EXPECT_EQ(At(clashes, 0, 0), Dimmed(kGreen)) << "a row that neither clashes nor leaves the palette";
  EXPECT_EQ(At(clashes, 0, 1), kClear);
}

TEST(DrawClashesTest, DrawsNothingForTheReportOfAnotherPicture) {
  const DecodedImage image = PictureWithAClash();
  ImportOptions options;
  options.fit = true;
  TileSet tiles{};
  ImportReport report;
  ASSERT_EQ(ImportPicture(image, options, tiles, report), ImportResult::Imported);
  DecodedImage smaller = RgbaPicture(2, 1);
  DecodedImage shorter = image;
  shorter.uPixels.pop_back();
  DecodedImage other = RgbaPicture(1, 4);
  for (const DecodedImage* wrong : {&smaller, &shorter, &other}) {
    EXPECT_TRUE(DrawClashes(*wrong, report).uRgba.empty());
  }
}

// A map picture is any grid of cells; each of its tile rows is marked, past the 256 tiles of a
// tile set.
TEST(DrawClashesTest, DrawsTheClashingRowsOfAMap) {
  DecodedImage image;
  image.width = 20 * 8 * 2; // 20 x 15 cells at scale 2: 300 tiles
  image.height = 15 * 8 * 2;
  image.uPixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
  constexpr Rgba kBlue = {9, 8, 200, 255};
  for (int y = 0; y < 15 * 8; ++y) {
    for (int x = 0; x < 20 * 8; ++x) {
      PaintCell(image, 2, x, y, kBlue);
    }
  }
  for (int x = 0; x < 8; ++x) {
    PaintCell(image, 2, 19 * 8 + x, 14 * 8 + 6, x < 3 ? kRed : (x < 6 ? kGreen : kWhite)); // cell (19, 14)
  }
  ImportOptions options;
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "refused");
    options.fit = fit;
    MapPicture map;
    ImportReport report;
    std::vector<std::uint8_t> uMarked;
    EXPECT_EQ(ImportMapPicture(image, options, 2, 256, map, report, &uMarked),
              fit ? ImportResult::Imported : ImportResult::Clashes);
    ASSERT_EQ(uMarked.size(), 300u * 8);
    const RgbaImage clashes = DrawMapClashes(image, 2, uMarked);
    ASSERT_EQ(clashes.width, image.width);
    ASSERT_EQ(clashes.height, image.height);
    EXPECT_EQ(At(clashes, 19 * 16, 14 * 16 + 12), kRed);
    EXPECT_EQ(At(clashes, 19 * 16 + 15, 14 * 16 + 13), kWhite);
    EXPECT_EQ(At(clashes, 19 * 16, 14 * 16 + 11), Dimmed(kBlue));
    EXPECT_EQ(At(clashes, 0, 0), Dimmed(kBlue));
    EXPECT_TRUE(DrawMapClashes(image, 1, uMarked).uRgba.empty()) << "marks of another scale";
    uMarked.pop_back();
    EXPECT_TRUE(DrawMapClashes(image, 2, uMarked).uRgba.empty()) << "marks of another map";
  }
}

} // namespace
