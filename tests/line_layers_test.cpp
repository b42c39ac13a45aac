// The exact search for a line's layers against a brute force over every choice of layer
// colours, and the ways it gives against what the VDP would show of them.

#include "sprite_set/line_layers.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

namespace {

// Whether layer colours `chosen` give every colour of `colours` as the OR of some of them.
bool Gives(const std::vector<int>& chosen, ColourSet colours) {
  for (int colour = 1; colour < 16; ++colour) {
    if ((colours >> colour & 1) == 0) {
      continue;
    }
    bool found = false;
    for (unsigned part = 1; part < (1u << chosen.size()) && !found; ++part) {
      int shown = 0;
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        shown |= (part >> i & 1u) != 0 ? chosen[i] : 0;
      }
      found = shown == colour;
    }
    if (!found) {
      return false;
    }
  }
  return true;
}

// Every choice of `layers` colours from 0 to 15, rising, after `chosen`.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the layers, four at most
bool AnyChoiceGives(std::vector<int>& chosen, int layers, int from, ColourSet colours) {
  if (static_cast<int>(chosen.size()) == layers) {
    return Gives(chosen, colours);
  }
  for (int colour = from; colour < 16; ++colour) {
    chosen.push_back(colour);
    const bool gives = AnyChoiceGives(chosen, layers, colour, colours);
    chosen.pop_back();
    if (gives) {
      return true;
    }
  }
  return false;
}

int BruteForceLayers(ColourSet colours) {
  for (int layers = 0;; ++layers) {
    std::vector<int> chosen;
    if (AnyChoiceGives(chosen, layers, 0, colours)) {
      return layers;
    }
  }
}

ColourSet SetOf(std::initializer_list<int> colours) {
  ColourSet set = 0;
  for (const int colour : colours) {
    set = static_cast<ColourSet>(set | 1u << colour);
  }
  return set;
}

TEST(LineLayersTest, MatchesABruteForceOverEveryChoice) {
  std::vector<ColourSet> sets;
  // Every line of up to three colours, and lines of more at random.
  for (unsigned set = 0; set < (1u << 15); ++set) {
    if (std::bitset<15>(set).count() <= 3) {
      sets.push_back(static_cast<ColourSet>(set << 1));
    }
  }
  std::mt19937 random(3); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run
  for (int i = 0; i < 300; ++i) {
    sets.push_back(static_cast<ColourSet>(random() & 0xFFFEu));
  }
  for (const ColourSet colours : sets) {
    ASSERT_EQ(MinimumLayers(colours), BruteForceLayers(colours)) << "colours " << std::hex << colours;
  }
}

TEST(LineLayersTest, TakesTheLayersWorkedOutByHand) {
  const struct {
    std::initializer_list<int> colours;
    int layers;
  } cases[] = {
      {{}, 0},
      {{5}, 1},
      {{1, 2, 3}, 2},
      {{7, 1, 6}, 2},
      {{3, 12, 15}, 2},
      {{1, 2, 4}, 3},
      {{3, 5, 6}, 3},
      {{9, 6, 15, 3}, 3},
      {{1, 2, 3, 4, 5, 6, 7}, 3},
      {{1, 2, 4, 8}, 4},
      {{1, 2, 4, 8, 15}, 4},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4},
  };
  for (const auto& line : cases) {
    EXPECT_EQ(MinimumLayers(SetOf(line.colours)), line.layers) << std::hex << SetOf(line.colours);
  }
}

// Each way, its rows laid on each other as the VDP ORs them, shows the line's own pixels.
TEST(LineLayersTest, EveryWayShowsTheLineAsItIs) {
  std::mt19937 random(5); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run
  for (int i = 0; i < 200; ++i) {
    std::uint8_t pixels[16];
    const int kinds = 1 + static_cast<int>(random() % 6);
    int palette[6];
    for (int& colour : palette) {
      colour = static_cast<int>(random() % 16);
    }
    for (std::uint8_t& pixel : pixels) {
      pixel = static_cast<std::uint8_t>(palette[random() % static_cast<unsigned>(kinds)]);
    }
    const ColourSet colours = ColoursOf(pixels, 16);
    const int fewest = MinimumLayers(colours);
    for (int layers = std::max(fewest, 1); layers <= kMostLayersNeeded; ++layers) {
      const std::vector<LayerColours> ways = LineChoices(colours, layers);
      ASSERT_FALSE(ways.empty());
      for (const LayerColours& way : ways) {
        int used = 0;
        int shown[16] = {};
        for (int layer = 0; layer < kMostLayersNeeded; ++layer) {
          used += way[static_cast<std::size_t>(layer)] != 0 ? 1 : 0;
          ASSERT_TRUE(layer < layers || way[static_cast<std::size_t>(layer)] == 0);
          const std::uint16_t row = LayerRow(pixels, 16, way[static_cast<std::size_t>(layer)]);
          for (int x = 0; x < 16; ++x) {
            shown[x] |= (row >> (15 - x) & 1) != 0 ? way[static_cast<std::size_t>(layer)] : 0;
          }
        }
        EXPECT_EQ(used, fewest);
        for (int x = 0; x < 16; ++x) {
          ASSERT_EQ(shown[x], pixels[x]) << "pixel " << x;
        }
      }
    }
  }
}

} // namespace
