#include "tileset/sc4_format.h"

#include <algorithm>

#include "test_files.h"

namespace {

Sc4Bytes Sc4Of(const Bytes& bytes) {
  Sc4Bytes sc4{};
  std::copy_n(bytes.begin(), sc4.size(), sc4.begin());
  return sc4;
}

TEST(Sc4FormatTest, ConvertsEveryBlockToTvkOrder) {
  Bytes sc4 = SampleSc4();
  sc4[kSc4PatternsAt] = 0x01; // first pattern row
  sc4[kSc4ColoursAt] = 0x1F;  // first colour row

  const TileSet tiles = TileSetOfSc4(Sc4Of(sc4));

  EXPECT_EQ(tiles.uPatterns[0], 0x80);
  EXPECT_EQ(tiles.uColours[0], 0xF1);
  const Bytes tvk = ExpectedTvk(sc4);
  EXPECT_TRUE(std::equal(tiles.uPatterns.begin(), tiles.uPatterns.end(), tvk.begin() + kTvkPatternsAt));
  EXPECT_TRUE(std::equal(tiles.uColours.begin(), tiles.uColours.end(), tvk.begin() + kTvkColoursAt));
  EXPECT_TRUE(std::equal(tiles.uPalette.begin(), tiles.uPalette.end(), sc4.begin()));
}

TEST(Sc4FormatTest, LeavesSymmetricBlocksUnchanged) {
  Bytes sc4(kSc4Size, 0x00);
  std::fill(sc4.begin() + kSc4PatternsAt + 1024, sc4.begin() + kSc4ColoursAt, 0xFF);
  std::fill(sc4.begin() + kSc4ColoursAt, sc4.begin() + kSc4ColoursAt + 1024, 0x11);
  std::fill(sc4.begin() + kSc4ColoursAt + 1024, sc4.end(), 0xAA);

  const TileSet tiles = TileSetOfSc4(Sc4Of(sc4));

  EXPECT_TRUE(std::equal(tiles.uPatterns.begin(), tiles.uPatterns.end(), sc4.begin() + kSc4PatternsAt));
  EXPECT_TRUE(std::equal(tiles.uColours.begin(), tiles.uColours.end(), sc4.begin() + kSc4ColoursAt));
}

TEST(Sc4FormatTest, GivesBackTheBytesItWasMadeOf) {
  const Sc4Bytes sc4 = Sc4Of(SampleSc4());
  EXPECT_EQ(Sc4BytesOf(TileSetOfSc4(sc4)), sc4);
}

} // namespace
