#include "tileset/layout.h"

#include "test_files.h"
#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"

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

// The block of `layout` that holds `content`.
template <std::size_t N> Block BlockOf(const Block (&layout)[N], Content content) {
  for (const Block& block : layout) {
    if (block.content == content) {
      return block;
    }
  }
  return Block{0, 0, content};
}

TEST(LayoutTest, PlacesEachBlockWhereTheFormatHasIt) {
  EXPECT_EQ(kSc4FileSize, kSc4Size);
  EXPECT_EQ(BlockOf(kSc4Layout, Content::Palette).offset, 0u);
  EXPECT_EQ(BlockOf(kSc4Layout, Content::Patterns).offset, kSc4PatternsAt);
  EXPECT_EQ(BlockOf(kSc4Layout, Content::Colours).offset, kSc4ColoursAt);
  EXPECT_EQ(FileSizeOf(kTvkLayout), kTvkSize);
  EXPECT_EQ(BlockOf(kTvkLayout, Content::Patterns).offset, kTvkPatternsAt);
  EXPECT_EQ(BlockOf(kTvkLayout, Content::Colours).offset, kTvkColoursAt);
  EXPECT_EQ(BlockOf(kTvkLayout, Content::Palette).offset, kTvkPaletteAt);
}

TEST(LayoutTest, TellsAWholeLayoutFromOneWithAGapOrAWrongSize) {
  constexpr Block gap[] = {{0, kPaletteSize, Content::Palette}, {40, kPatternsSize, Content::Patterns}};
  constexpr Block shortBlock[] = {{0, 16, Content::Palette}};
  constexpr Block noBytes[] = {{0, kPaletteSize, Content::Palette}, {32, 0, Content::Filler}};
  EXPECT_FALSE(IsWhole(gap));
  EXPECT_FALSE(IsWhole(shortBlock));
  EXPECT_FALSE(IsWhole(noBytes));
  EXPECT_TRUE(IsWhole(kSc4Layout));
  EXPECT_TRUE(IsWhole(kTvkLayout));
}

} // namespace
