#include "sprite_set/line_layers.h"

#include <algorithm>
#include <bitset>

namespace {

constexpr int kColourBits = 15; // colours 1 to 15
constexpr std::size_t kSets = std::size_t{1} << kColourBits;

// A set of colours 1 to 15 as an index: bit c - 1 for colour c.
constexpr std::size_t IndexOf(ColourSet colours) { return colours >> 1u; }

int CountOf(unsigned mask) { return static_cast<int>(std::bitset<kColourBits + 1>(mask).count()); }

// Every colour that is the OR of a non-empty part of `chosen` (colour masks as ColourSet).
ColourSet Reach(ColourSet chosen) {
  std::uint8_t colours[kColourBits];
  int count = 0;
  for (int c = 1; c <= kColourBits; ++c) {
    if ((chosen >> c & 1u) != 0) {
      colours[count++] = static_cast<std::uint8_t>(c);
    }
  }
  ColourSet reach = 0;
  for (unsigned part = 1; part < (1u << count); ++part) {
    unsigned colour = 0;
    for (int i = 0; i < count; ++i) {
      if ((part >> i & 1u) != 0) {
        colour |= colours[i];
      }
    }
    reach = static_cast<ColourSet>(reach | 1u << colour);
  }
  return reach;
}

// A choice of up to four layer colours and the colours their ORs give.
struct Choice {
  ColourSet chosen;
  ColourSet reach;
  int count;
};

// Every choice of one to four colours, in rising mask; the same for every palette.
std::vector<Choice> EveryChoice() {
  std::vector<Choice> choices;
  for (std::size_t chosen = 1; chosen < kSets; ++chosen) {
    const int count = CountOf(static_cast<unsigned>(chosen));
    if (count <= kMostLayersNeeded) {
      const auto set = static_cast<ColourSet>(chosen << 1u);
      choices.push_back({set, Reach(set), count});
    }
  }
  return choices;
}

const std::vector<Choice>& Choices() {
  static const std::vector<Choice> kChoices = EveryChoice();
  return kChoices;
}

// The colours a choice gives on the palette: those of which it reaches some entry.
ColourSet Gives(ColourSet reach, const SameColours& same) {
  ColourSet gives = 0;
  for (int c = 1; c <= kColourBits; ++c) {
    if ((reach & same[static_cast<std::size_t>(c)]) != 0) {
      gives = static_cast<ColourSet>(gives | 1u << c);
    }
  }
  return gives;
}

const LayerTable& DistinctTable() {
  static const LayerTable kTable = MakeLayerTable(DistinctColours());
  return kTable;
}

// Places the colours of `set` on `layers` layers in every order, after `placed`.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the colours, four at most
void Place(const std::vector<std::uint8_t>& colours, std::size_t next, LineWay& placed, int layers,
           std::vector<LineWay>& ways) {
  if (next == colours.size()) {
    ways.push_back(placed);
    return;
  }
  for (int layer = 0; layer < layers; ++layer) {
    std::uint8_t& colour = placed.colours[static_cast<std::size_t>(layer)];
    if (colour == 0) {
      colour = colours[next];
      Place(colours, next + 1, placed, layers, ways);
      colour = 0;
    }
  }
}

} // namespace

SameColours DistinctColours() {
  SameColours same{};
  for (std::size_t c = 1; c < same.size(); ++c) {
    same[c] = static_cast<ColourSet>(1u << c);
  }
  return same;
}

// Each choice marks the set of colours it gives, and each set takes the least of the sets that
// hold it, one colour bit at a time.
LayerTable MakeLayerTable(const SameColours& same) {
  LayerTable table;
  table.same = same;
  std::vector<std::uint8_t>& layers = table.uLayers;
  layers.assign(kSets, kMostLayersNeeded + 1);
  layers[0] = 0;
  for (const Choice& choice : Choices()) {
    std::uint8_t& least = layers[IndexOf(Gives(choice.reach, same))];
    least = std::min(least, static_cast<std::uint8_t>(choice.count));
  }
  for (std::size_t bit = 1; bit < kSets; bit <<= 1u) {
    for (std::size_t block = 0; block < kSets; block += 2 * bit) {
      for (std::size_t set = block; set < block + bit; ++set) {
        layers[set] = std::min(layers[set], layers[set + bit]);
      }
    }
  }
  return table;
}

int MinimumLayers(const LayerTable& table, ColourSet colours) { return table.uLayers[IndexOf(colours)]; }

int MinimumLayers(ColourSet colours) { return MinimumLayers(DistinctTable(), colours); }

std::vector<LineWay> LineChoices(const LayerTable& table, ColourSet colours, int layers) {
  std::vector<LineWay> ways;
  const int fewest = MinimumLayers(table, colours);
  LineWay way;
  for (std::size_t c = 0; c < way.uShownAs.size(); ++c) {
    way.uShownAs[c] = static_cast<std::uint8_t>(c);
  }
  if (fewest == 0) {
    ways.push_back(way);
    return ways;
  }
  for (const Choice& choice : Choices()) {
    if (choice.count != fewest || (Gives(choice.reach, table.same) & colours) != colours) {
      continue;
    }
    std::vector<std::uint8_t> members;
    for (int c = 1; c <= kColourBits; ++c) {
      const auto at = static_cast<std::size_t>(c);
      if ((choice.chosen >> c & 1u) != 0) {
        members.push_back(static_cast<std::uint8_t>(c));
      }
      if ((colours >> c & 1u) != 0) {
        const auto reached = static_cast<unsigned>(choice.reach & table.same[at]);
        for (int entry = 1; entry <= kColourBits; ++entry) {
          if ((reached >> entry & 1u) != 0) {
            way.uShownAs[at] = static_cast<std::uint8_t>(entry);
            break;
          }
        }
      }
    }
    Place(members, 0, way, layers, ways);
  }
  return ways;
}

std::vector<LineWay> LineChoices(ColourSet colours, int layers) {
  return LineChoices(DistinctTable(), colours, layers);
}

std::uint16_t LayerRow(const std::uint8_t* pixels, int width, const ShownAs& shownAs, std::uint8_t colour) {
  std::uint16_t row = 0;
  if (colour == 0) {
    return row;
  }
  for (int x = 0; x < width; ++x) {
    const std::uint8_t shown = shownAs[pixels[x] & 0x0Fu];
    if (pixels[x] != 0 && (shown & colour) == colour) {
      row = static_cast<std::uint16_t>(row | 0x8000u >> x);
    }
  }
  return row;
}

ColourSet ColoursOf(const std::uint8_t* pixels, int width) {
  ColourSet colours = 0;
  for (int x = 0; x < width; ++x) {
    colours = static_cast<ColourSet>(colours | 1u << pixels[x]);
  }
  return static_cast<ColourSet>(colours & ~1u);
}
