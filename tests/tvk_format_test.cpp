#include "tileset/tvk_format.h"

#include <algorithm>

#include "sample_tile_sets.h"
#include "test_files.h"
#include "tileset/sc4_format.h"

namespace {

TvkBytes TvkOf(const Bytes& bytes) {
  TvkBytes tvk{};
  std::copy_n(bytes.begin(), tvk.size(), tvk.begin());
  return tvk;
}

Bytes Slice(const TvkBytes& bytes, std::size_t offset, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + size));
}

template <std::size_t N> Bytes AsBytes(const std::array<std::uint8_t, N>& block) {
  return Bytes(block.begin(), block.end());
}

TEST(TvkFormatTest, LaysOutTheTvkFile) {
  const TileSet tiles = SampleTileSet();
  const TvkBytes tvk = TvkBytesOf(tiles);

  EXPECT_EQ(Slice(tvk, 0, 7), (Bytes{0x54, 0x41, 0x56, 0x49, 0x4B, 0x01, 0x00}));
  EXPECT_EQ(Slice(tvk, kTvkPatternsAt, 2048), AsBytes(tiles.uPatterns));
  EXPECT_EQ(Slice(tvk, kTvkColoursAt, 2048), AsBytes(tiles.uColours));
  EXPECT_EQ(tvk[kTvkPaletteAt - 1], 0x00);
  EXPECT_EQ(Slice(tvk, kTvkPaletteAt, 32), AsBytes(tiles.uPalette));
  EXPECT_EQ(Slice(tvk, kTvkPaletteAt + 32, 256), Bytes(256, 0x00));
}

TEST(TvkFormatTest, HoldsOnlyZerosAfterTheHeaderOfAnEmptyTileSet) {
  Bytes expected = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
  expected.resize(kTvkSize, 0x00);
  EXPECT_EQ(TvkBytesOf(TileSet{}), TvkOf(expected));
}

TEST(TvkFormatTest, ReadsTheTileSetOfItsSc4File) {
  Sc4Bytes sc4{};
  const Bytes sample = SampleSc4();
  std::copy(sample.begin(), sample.end(), sc4.begin());
  TileSet tiles = MarkedTileSet();

  ASSERT_TRUE(TileSetOfTvk(TvkOf(ExpectedTvk(sample)), tiles));

  EXPECT_TRUE(SameTiles(tiles, TileSetOfSc4(sc4)));
}

TEST(TvkFormatTest, TakesEachBlockFromItsPlace) {
  Bytes tvk = ExpectedTvk(Bytes(kSc4Size, 0x00));
  tvk[kTvkPatternsAt] = 0x01;     // first pattern row
  tvk[kTvkColoursAt - 1] = 0x02;  // last pattern row
  tvk[kTvkColoursAt] = 0x03;      // first colour row
  tvk[kTvkPaletteAt - 2] = 0x04;  // last colour row
  tvk[kTvkPaletteAt] = 0x05;      // palette, first byte
  tvk[kTvkPaletteAt + 31] = 0x06; // palette, last byte
  tvk[kTvkPaletteAt - 1] = 0xEE;  // the zero bytes, which are not looked at
  tvk[kTvkSize - 1] = 0xEE;
  TileSet tiles;

  ASSERT_TRUE(TileSetOfTvk(TvkOf(tvk), tiles));

  TileSet expected{};
  expected.uPatterns.front() = 0x01;
  expected.uPatterns.back() = 0x02;
  expected.uColours.front() = 0x03;
  expected.uColours.back() = 0x04;
  expected.uPalette.front() = 0x05;
  expected.uPalette.back() = 0x06;
  EXPECT_TRUE(SameTiles(tiles, expected));
}

TEST(TvkFormatTest, RejectsAWrongByteAnywhereInTheHeader) {
  for (std::size_t at = 0; at < 7; ++at) {
    Bytes tvk = ExpectedTvk(SampleSc4());
    tvk[at] ^= 0x20; // "tAVIK", ..., and 0x21 for 0x01
    TileSet tiles = MarkedTileSet();
    EXPECT_FALSE(TileSetOfTvk(TvkOf(tvk), tiles)) << at;
    EXPECT_TRUE(StillMarked(tiles)) << at;
  }
}

} // namespace
