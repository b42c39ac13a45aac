// The exact search for a line's layers against a brute force over every choice of layer
// colours, and the ways it gives against what the VDP would show of them.

#include "sprite_set/line_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>

namespace {

// Whether layer colours `chosen` give every colour of `colours` as the OR of some of them,
// one of that colour's entries in `same`.
bool Gives(const std::vector<int>& chosen, ColourSet colours, const SameColours& same) {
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
      found = (same[static_cast<std::size_t>(colour)] >> shown & 1u) != 0;
    }
    if (!found) {
      return false;
    }
  }
  return true;
}

// Every choice of `layers` colours from 0 to 15, rising, after `chosen`.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the layers, four at most
bool AnyChoiceGives(std::vector<int>& chosen, int layers, int from, ColourSet colours,
                    const SameColours& same) {
  if (static_cast<int>(chosen.size()) == layers) {
    return Gives(chosen, colours, same);
  }
  for (int colour = from; colour < 16; ++colour) {
    chosen.push_back(colour);
    const bool gives = AnyChoiceGives(chosen, layers, colour, colours, same);
    chosen.pop_back();
    if (gives) {
      return true;
    }
  }
  return false;
}

int BruteForceLayers(ColourSet colours, const SameColours& same = DistinctColours()) {
  for (int layers = 0;; ++layers) {
    std::vector<int> chosen;
    if (AnyChoiceGives(chosen, layers, 0, colours, same)) {
      return layers;
    }
  }
}

int LowestOf(ColourSet entries) {
  int lowest = 0;
  while ((entries >> lowest & 1u) == 0) {
    ++lowest;
  }
  return lowest;
}

// A palette of `kinds` colours at random over entries 1 to 15, each colour at one entry at
// least, so that some are held twice or more.
SameColours RandomRepeats(std::mt19937& random, int kinds) {
  std::array<int, 16> colourOf{};
  for (int entry = 1; entry < 16; ++entry) {
    colourOf[static_cast<std::size_t>(entry)] =
        entry <= kinds ? entry : 1 + static_cast<int>(random() % static_cast<unsigned>(kinds));
  }
  std::shuffle(colourOf.begin() + 1, colourOf.end(), random);
  SameColours same{};
  for (std::size_t a = 1; a < 16; ++a) {
    for (std::size_t b = 1; b < 16; ++b) {
      if (colourOf[a] == colourOf[b]) {
        same[a] = static_cast<ColourSet>(same[a] | 1u << b);
      }
    }
  }
  return same;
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

// Where the palette holds a colour at several entries, a line may show it as any of them: the
// fewest layers over all those choices, as a brute force over every choice finds them.
TEST(LineLayersTest, MatchesABruteForceWhereEntriesRepeatAColour) {
  std::mt19937 random(7); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same palettes every run
  for (int palette = 0; palette < 12; ++palette) {
    const SameColours same = RandomRepeats(random, 5 + palette % 9);
    const LayerTable table = MakeLayerTable(same);
    for (int i = 0; i < 150; ++i) {
      // The lowest entry of each colour, as a sheet's pixels hold them.
      ColourSet colours = 0;
      const int count = 1 + static_cast<int>(random() % 6);
      for (int k = 0; k < count; ++k) {
        colours = static_cast<ColourSet>(colours | 1u << LowestOf(same[1 + random() % 15]));
      }
      ASSERT_EQ(MinimumLayers(table, colours), BruteForceLayers(colours, same))
          << "palette " << palette << ", colours " << std::hex << colours;
    }
  }
  // Black at entries 1 and 15, grey at 6 and 8: 1, 6 and 9 take three layers, but 1 and 8
  // give 1, 8 and 9, black and grey among them.
  SameColours same = DistinctColours();
  same[1] = same[15] = SetOf({1, 15});
  same[6] = same[8] = SetOf({6, 8});
  EXPECT_EQ(MinimumLayers(SetOf({1, 6, 9})), 3);
  EXPECT_EQ(MinimumLayers(MakeLayerTable(same), SetOf({1, 6, 9})), 2);
  EXPECT_EQ(MinimumLayers(MakeLayerTable(same), SetOf({1, 2, 13})), 2);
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

// Each way, its rows laid on each other as the VDP ORs them, shows the line's own pixels, or
// where the palette repeats a colour, one of its entries.
TEST(LineLayersTest, EveryWayShowsTheLineAsItIs) {
  std::mt19937 random(5); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run
  const LayerTable distinct = MakeLayerTable(DistinctColours());
  for (int i = 0; i < 300; ++i) {
    const bool repeats = i % 4 == 3;
    const SameColours same = repeats ? RandomRepeats(random, 4 + i % 11) : DistinctColours();
    const LayerTable table = repeats ? MakeLayerTable(same) : distinct;
    std::uint8_t pixels[16];
    const int kinds = 1 + static_cast<int>(random() % 6);
    int palette[6];
    for (int& colour : palette) {
      const ColourSet entries = same[random() % 16];
      colour = entries == 0 ? 0 : LowestOf(entries);
    }
    for (std::uint8_t& pixel : pixels) {
      pixel = static_cast<std::uint8_t>(palette[random() % static_cast<unsigned>(kinds)]);
    }
    const ColourSet colours = ColoursOf(pixels, 16);
    const int fewest = MinimumLayers(table, colours);
    for (int layers = std::max(fewest, 1); layers <= kMostLayersNeeded; ++layers) {
      const std::vector<LineWay> ways = LineChoices(table, colours, layers);
      ASSERT_FALSE(ways.empty());
      for (const LineWay& way : ways) {
        int used = 0;
        int shown[16] = {};
        for (int layer = 0; layer < kMostLayersNeeded; ++layer) {
          const std::uint8_t colour = way.colours[static_cast<std::size_t>(layer)];
          used += colour != 0 ? 1 : 0;
          ASSERT_TRUE(layer < layers || colour == 0);
          const std::uint16_t row = LayerRow(pixels, 16, way.uShownAs, colour);
          for (int x = 0; x < 16; ++x) {
            shown[x] |= (row >> (15 - x) & 1) != 0 ? colour : 0;
          }
        }
        EXPECT_EQ(used, fewest);
        for (int x = 0; x < 16; ++x) {
          if (pixels[x] == 0) {
            ASSERT_EQ(shown[x], 0) << "pixel " << x;
          } else {
            ASSERT_NE(same[pixels[x]] >> shown[x] & 1, 0) << "pixel " << x << " shows " << shown[x];
          }
        }
      }
    }
  }
}

} // namespace
