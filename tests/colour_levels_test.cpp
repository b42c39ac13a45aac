#include "picture/colour_levels.h"

#include <gtest/gtest.h>

namespace {

// The first 8-bit value of each level, round(v x 7 / 255) worked out by hand: level n starts at
// the first v of v x 7 / 255 >= n - 1/2.
constexpr int kFirstOfLevel[8] = {0, 19, 55, 92, 128, 164, 201, 237};

TEST(LevelOfTest, GivesEveryValueItsNearestLevel) {
  int level = 0;
  for (int value = 0; value <= 255; ++value) {
    while (level < 7 && value >= kFirstOfLevel[level + 1]) {
      ++level;
    }
    EXPECT_EQ(LevelOf(static_cast<std::uint8_t>(value)), level) << "value " << value;
  }
}

TEST(ValueOfLevelTest, DrawsEachLevelAsTheValueNearestIt) {
  constexpr std::uint8_t kValues[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  for (int level = 0; level < 8; ++level) {
    EXPECT_EQ(ValueOfLevel(level), kValues[level]) << "level " << level;
    EXPECT_EQ(LevelOf(kValues[level]), level) << "level " << level;
  }
}

} // namespace
