/*
 * Checks that an SC4 tile set loads into the byte order a TileSet holds, and that a refused load
 * leaves its target alone. The first tests try the two byte conversions by themselves, on known
 * pairs and over all 256 values. The loader tests write a file, load it and compare the blocks
 * with the file's bytes. The failure tests start from a marked TileSet, so that a stray write
 * shows.
 */
#include "tileset/sc4_loader.h"

#include <algorithm>

#include "marked_tile_set.h"
#include "test_files.h"

namespace {

struct ByteCase {
  std::uint8_t in;
  std::uint8_t out;
};

TEST(ReverseBitsTest, MirrorsKnownBytes) {
  for (const ByteCase c : {ByteCase{0x01, 0x80},
                           {0x80, 0x01},
                           {0xC1, 0x83},
                           {0x12, 0x48},
                           {0x3C, 0x3C},
                           {0xA5, 0xA5},
                           {0x00, 0x00},
                           {0xFF, 0xFF}}) {
    EXPECT_EQ(ReverseBits(c.in), c.out) << int{c.in};
  }
}

TEST(ReverseBitsTest, MovesEveryBitToItsMirrorForAllBytes) {
  for (int value = 0; value < 256; ++value) {
    const auto uByte = static_cast<std::uint8_t>(value);
    for (int bit = 0; bit < 8; ++bit) {
      // Bit 0 of the result has to be bit 7 of the input, and so on up: 0x12 (0001 0010) becomes
      // 0x48 (0100 1000).
      EXPECT_EQ((ReverseBits(uByte) >> bit) & 1, (value >> (7 - bit)) & 1) << value;
    }
    EXPECT_EQ(ReverseBits(ReverseBits(uByte)), uByte);
  }
}

TEST(SwapNibblesTest, ExchangesHalves) {
  for (const ByteCase c : {ByteCase{0x1F, 0xF1}, {0xE0, 0x0E}, {0x77, 0x77}, {0x12, 0x21}}) {
    EXPECT_EQ(SwapNibbles(c.in), c.out) << int{c.in};
  }
  for (int value = 0; value < 256; ++value) {
    const auto uByte = static_cast<std::uint8_t>(value);
    EXPECT_EQ(SwapNibbles(SwapNibbles(uByte)), uByte);
  }
}

class LoadSc4FileTest : public FileTest {
protected:
  FileFault fault_;
};

TEST_F(LoadSc4FileTest, ConvertsEveryBlockToTvkOrder) {
  Bytes sc4 = SampleSc4();
  // The palette takes bytes 0 to 31, the patterns start at 32 and the colours at 32 + 2048 = 2080.
  // Neither 0x01 nor 0x1F survives its conversion unchanged, so a skipped one shows.
  sc4[32] = 0x01;   // first pattern row
  sc4[2080] = 0x1F; // first colour row
  WriteBytes(Path("in.sc4"), sc4);
  TileSet tiles = MarkedTileSet();

  ASSERT_EQ(LoadSc4File(Path("in.sc4").c_str(), tiles, fault_), LoadResult::Loaded);

  EXPECT_EQ(tiles.uPatterns[0], 0x80);
  EXPECT_EQ(tiles.uColours[0], 0xF1);
  const Bytes tvk = ExpectedTvk(sc4);
  // Seven bytes come before the patterns in the expected TVK, which puts its colours at 7 + 2048 =
  // 2055.
  EXPECT_TRUE(std::equal(tiles.uPatterns.begin(), tiles.uPatterns.end(), tvk.begin() + 7));
  EXPECT_TRUE(std::equal(tiles.uColours.begin(), tiles.uColours.end(), tvk.begin() + 2055));
  EXPECT_TRUE(std::equal(tiles.uPalette.begin(), tiles.uPalette.end(), sc4.begin()));
}

TEST_F(LoadSc4FileTest, LeavesSymmetricBlocksUnchanged) {
  Bytes sc4(4128, 0x00);
  // Each fill byte is its own mirror image or has two equal halves, so converted blocks must equal
  // the file's.
  std::fill(sc4.begin() + 32 + 1024, sc4.begin() + 2080, 0xFF);
  std::fill(sc4.begin() + 2080, sc4.begin() + 3104, 0x11);
  std::fill(sc4.begin() + 3104, sc4.end(), 0xAA);
  WriteBytes(Path("in.sc4"), sc4);
  TileSet tiles;

  ASSERT_EQ(LoadSc4File(Path("in.sc4").c_str(), tiles, fault_), LoadResult::Loaded);

  EXPECT_TRUE(std::equal(tiles.uPatterns.begin(), tiles.uPatterns.end(), sc4.begin() + 32));
  EXPECT_TRUE(std::equal(tiles.uColours.begin(), tiles.uColours.end(), sc4.begin() + 2080));
}

TEST_F(LoadSc4FileTest, AcceptsAnyFileOfTheRightSize) {
  WriteBytes(Path("notes.txt"), Bytes(4128, 'x'));
  TileSet tiles;
  EXPECT_EQ(LoadSc4File(Path("notes.txt").c_str(), tiles, fault_), LoadResult::Loaded);
}

TEST_F(LoadSc4FileTest, RejectsEveryOtherSizeWithoutReading) {
  // The sizes next to 4128 on both sides catch a check that only sets a lower or an upper bound.
  for (const std::size_t size : {0u, 1u, 4127u, 4129u, 4392u, 8256u}) {
    WriteBytes(Path("in.sc4"), Bytes(size, 0x42));
    TileSet tiles = MarkedTileSet();
    EXPECT_EQ(LoadSc4File(Path("in.sc4").c_str(), tiles, fault_), LoadResult::NotSc4) << size;
    EXPECT_TRUE(StillMarked(tiles)) << size;
  }
}

TEST_F(LoadSc4FileTest, CannotOpenAMissingFile) {
  TileSet tiles = MarkedTileSet();
  EXPECT_EQ(LoadSc4File(Path("missing.sc4").c_str(), tiles, fault_), LoadResult::CannotOpen);
  EXPECT_TRUE(StillMarked(tiles));
}

} // namespace
