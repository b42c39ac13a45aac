#include "picture/row_encoding.h"

#include <gtest/gtest.h>

#include "tileset/layout.h"

namespace {

// The bytes of a row in SC4 order, as the rules are worded: leftmost pixel in bit 7, the set
// colour in the high nibble.
RowBytes Sc4(std::uint8_t uPattern, std::uint8_t uColour) {
  return {ReverseBits(uPattern), SwapNibbles(uColour)};
}

struct RowCase {
  const char* what;
  RowIndices indices;
  RowBytes sc4;
};

TEST(EncodeRowTest, SetsTheHigherIndexAndClearsTheLower) {
  const RowCase cases[] = {
      {"one index", {5, 5, 5, 5, 5, 5, 5, 5}, {0x00, 0x55}},
      {"transparent", {0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x00}},
      {"two indices", {2, 7, 7, 2, 2, 2, 2, 7}, {0x61, 0x72}},
      {"the leftmost pixel is bit 7", {15, 0, 0, 0, 0, 0, 0, 0}, {0x80, 0xF0}},
      {"the rightmost is bit 0", {1, 1, 1, 1, 1, 1, 1, 14}, {0x01, 0xE1}},
      {"the higher index is set wherever it is", {9, 9, 9, 9, 9, 9, 9, 3}, {0xFE, 0x93}},
  };
  for (const RowCase& c : cases) {
    const RowBytes bytes = EncodeRow(c.indices);
    const RowBytes sc4 = Sc4(c.sc4.uPattern, c.sc4.uColour);
    EXPECT_EQ(bytes.uPattern, sc4.uPattern) << c.what;
    EXPECT_EQ(bytes.uColour, sc4.uColour) << c.what;
  }
}

struct BaseCase {
  const char* what;
  RowBytes base; // in SC4 order
  RowIndices indices;
  RowBytes sc4;
};

TEST(EncodeRowOnBaseTest, KeepsWhatTheBaseRowShows) {
  std::array<Levels, kPaletteColours> levels{};
  for (int i = 0; i < kPaletteColours; ++i) {
    levels[static_cast<std::size_t>(i)] = PackLevels(i % 8, i / 8, 3);
  }
  levels[6] = levels[4]; // one colour at two indices
  levels[1] = PackLevels(0, 0, 0);
  levels[0] = PackLevels(0, 0, 0); // as index 1, but transparent
  const ImportPalette palette = PaletteOfLevels(levels);
  const BaseCase cases[] = {
      {"the same, shown by the clear colour", {0x00, 0x35}, {5, 5, 5, 5, 5, 5, 5, 5}, {0x00, 0x35}},
      {"the same, set and clear alike", {0x0F, 0x33}, {3, 3, 3, 3, 3, 3, 3, 3}, {0x0F, 0x33}},
      {"the same, both ways round", {0xF0, 0x29}, {2, 2, 2, 2, 9, 9, 9, 9}, {0xF0, 0x29}},
      {"the same colour at another index", {0x80, 0x42}, {6, 2, 2, 2, 2, 2, 2, 2}, {0x80, 0x42}},
      {"the base's two, the lower one set", {0xF0, 0x29}, {9, 2, 9, 2, 9, 2, 9, 2}, {0x55, 0x29}},
      {"the base's two, one at another index", {0x0F, 0x41}, {1, 6, 6, 1, 1, 1, 1, 6}, {0x61, 0x41}},
      {"one of the base's two and another", {0xF0, 0x29}, {9, 5, 9, 5, 9, 5, 9, 5}, {0xAA, 0x95}},
      {"the base's set colour alone", {0xF0, 0x29}, {9, 9, 9, 9, 9, 9, 9, 9}, {0x00, 0x99}},
      {"the base's clear colour alone", {0xF0, 0x29}, {2, 2, 2, 2, 2, 2, 2, 2}, {0x00, 0x22}},
      {"a base of one colour at two indices", {0xF0, 0x46}, {4, 6, 4, 6, 6, 4, 6, 4}, {0xF0, 0x46}},
      {"transparent is not black", {0x00, 0x11}, {0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x00}},
      {"black is not transparent", {0xFF, 0x00}, {1, 1, 1, 1, 1, 1, 1, 1}, {0x00, 0x11}},
  };
  for (const BaseCase& c : cases) {
    const RowBytes bytes = EncodeRowOnBase(c.indices, Sc4(c.base.uPattern, c.base.uColour), palette);
    const RowBytes sc4 = Sc4(c.sc4.uPattern, c.sc4.uColour);
    EXPECT_EQ(bytes.uPattern, sc4.uPattern) << c.what;
    EXPECT_EQ(bytes.uColour, sc4.uColour) << c.what;
  }
}

} // namespace
