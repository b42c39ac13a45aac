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

// For every set of colours, its fewest layers: each choice of up to four colours marks what it
// reaches, and each set takes the least of the sets that hold it.
std::array<std::uint8_t, kSets> LayersOfEverySet() {
  std::array<std::uint8_t, kSets> layers{};
  layers.fill(kMostLayersNeeded + 1);
  for (std::size_t chosen = 0; chosen < kSets; ++chosen) {
    const int count = CountOf(static_cast<unsigned>(chosen));
    if (count <= kMostLayersNeeded) {
      std::uint8_t& least = layers[IndexOf(Reach(static_cast<ColourSet>(chosen << 1u)))];
      least = std::min(least, static_cast<std::uint8_t>(count));
    }
  }
  for (int bit = 0; bit < kColourBits; ++bit) {
    for (std::size_t set = 0; set < kSets; ++set) {
      if ((set >> bit & 1u) == 0) {
        layers[set] = std::min(layers[set], layers[set | std::size_t{1} << bit]);
      }
    }
  }
  return layers;
}

// Places the colours of `set` on `layers` layers in every order, after `placed`.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the colours, four at most
void Place(const std::vector<std::uint8_t>& colours, std::size_t next, LayerColours& placed, int layers,
           std::vector<LayerColours>& choices) {
  if (next == colours.size()) {
    choices.push_back(placed);
    return;
  }
  for (int layer = 0; layer < layers; ++layer) {
    if (placed[static_cast<std::size_t>(layer)] == 0) {
      placed[static_cast<std::size_t>(layer)] = colours[next];
      Place(colours, next + 1, placed, layers, choices);
      placed[static_cast<std::size_t>(layer)] = 0;
    }
  }
}

} // namespace

int MinimumLayers(ColourSet colours) {
  static const std::array<std::uint8_t, kSets> kLayers = LayersOfEverySet();
  return kLayers[IndexOf(colours)];
}

std::vector<LayerColours> LineChoices(ColourSet colours, int layers) {
  std::vector<LayerColours> choices;
  const int fewest = MinimumLayers(colours);
  if (fewest == 0) {
    choices.push_back(LayerColours{});
    return choices;
  }
  for (std::size_t chosen = 1; chosen < kSets; ++chosen) {
    if (CountOf(static_cast<unsigned>(chosen)) != fewest) {
      continue;
    }
    const auto set = static_cast<ColourSet>(chosen << 1u);
    if ((Reach(set) & colours) != colours) {
      continue;
    }
    std::vector<std::uint8_t> members;
    for (int c = 1; c <= kColourBits; ++c) {
      if ((set >> c & 1u) != 0) {
        members.push_back(static_cast<std::uint8_t>(c));
      }
    }
    LayerColours placed{};
    Place(members, 0, placed, layers, choices);
  }
  return choices;
}

std::uint16_t LayerRow(const std::uint8_t* pixels, int width, std::uint8_t colour) {
  std::uint16_t row = 0;
  if (colour == 0) {
    return row;
  }
  for (int x = 0; x < width; ++x) {
    if (pixels[x] != 0 && (pixels[x] & colour) == colour) {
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
