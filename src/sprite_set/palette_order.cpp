#include "sprite_set/palette_order.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <vector>

#include "sprite_set/line_layers.h"

namespace {

constexpr int kPasses = 16; // of all swaps; each pass that lowers nothing ends the search

// Each frame's distinct line colours, which is all the layers depend on.
std::vector<std::vector<ColourSet>> LineColours(const SpriteSheet& sheet) {
  std::vector<std::vector<ColourSet>> frames(static_cast<std::size_t>(sheet.frameCount));
  for (int frame = 0; frame < sheet.frameCount; ++frame) {
    std::vector<ColourSet>& lines = frames[static_cast<std::size_t>(frame)];
    for (int y = 0; y < sheet.size; ++y) {
      lines.push_back(ColoursOf(FrameLine(sheet, frame, y), sheet.size));
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    lines.erase(std::remove(lines.begin(), lines.end(), ColourSet{0}), lines.end());
  }
  return frames;
}

ColourSet Renumbered(ColourSet colours, const Renumbering& renumbering) {
  ColourSet renumbered = 0;
  for (std::size_t c = 1; c < kPaletteColours; ++c) {
    if ((colours >> c & 1u) != 0) {
      renumbered = static_cast<ColourSet>(renumbered | 1u << renumbering[c]);
    }
  }
  return renumbered;
}

// What the layers depend on: each frame's distinct line colours, and the palette's repeats.
struct SheetLines {
  std::vector<std::vector<ColourSet>> frames;
  SameColours same{};
  bool repeats = false;
};

SheetLines LinesOf(const SpriteSheet& sheet) {
  return {LineColours(sheet), sheet.same, sheet.same != DistinctColours()};
}

int LayersOf(const SheetLines& lines, const Renumbering& renumbering) {
  // A palette that repeats a colour gives other ORs once renumbered, so it takes a table of
  // its own; one whose entries all differ, the one of every such palette.
  LayerTable table;
  if (lines.repeats) {
    SameColours same{};
    for (std::size_t c = 1; c < kPaletteColours; ++c) {
      same[renumbering[c]] = Renumbered(lines.same[c], renumbering);
    }
    table = MakeLayerTable(same);
  }
  int total = 0;
  for (const std::vector<ColourSet>& frame : lines.frames) {
    int most = 0;
    for (const ColourSet colours : frame) {
      const ColourSet renumbered = Renumbered(colours, renumbering);
      most = std::max(most, lines.repeats ? MinimumLayers(table, renumbered) : MinimumLayers(renumbered));
    }
    total += most;
  }
  return total;
}

// Swaps two entries at a time while that lowers the layers.
int Climb(const SheetLines& frames, Renumbering& order) {
  int layers = LayersOf(frames, order);
  for (int pass = 0; pass < kPasses; ++pass) {
    bool lowered = false;
    for (std::size_t a = 1; a < kPaletteColours; ++a) {
      for (std::size_t b = a + 1; b < kPaletteColours; ++b) {
        std::swap(order[a], order[b]);
        const int swapped = LayersOf(frames, order);
        if (swapped < layers) {
          layers = swapped;
          lowered = true;
        } else {
          std::swap(order[a], order[b]);
        }
      }
    }
    if (!lowered) {
      break;
    }
  }
  return layers;
}

// Colours by how often they appear on the lines, the commonest taking the numbers of one bit
// (1, 2, 4, 8), the next those of two, so that the ORs of common colours give the rarer ones.
Renumbering ByUse(const SheetLines& sheet) {
  std::array<int, kPaletteColours> uses{};
  for (const auto& lines : sheet.frames) {
    for (const ColourSet colours : lines) {
      for (std::size_t c = 1; c < kPaletteColours; ++c) {
        uses[c] += (colours >> c & 1u) != 0 ? 1 : 0;
      }
    }
  }
  std::array<std::uint8_t, kPaletteColours - 1> colours{};
  std::array<std::uint8_t, kPaletteColours - 1> numbers{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = static_cast<std::uint8_t>(i + 1);
    numbers[i] = static_cast<std::uint8_t>(i + 1);
  }
  std::stable_sort(colours.begin(), colours.end(),
                   [&uses](std::uint8_t a, std::uint8_t b) { return uses[a] > uses[b]; });
  const auto bits = [](std::uint8_t number) { return std::bitset<4>(number).count(); };
  std::stable_sort(numbers.begin(), numbers.end(),
                   [&bits](std::uint8_t a, std::uint8_t b) { return bits(a) < bits(b); });
  Renumbering order = KeptOrder();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    order[colours[i]] = numbers[i];
  }
  return order;
}

} // namespace

Renumbering KeptOrder() {
  Renumbering order{};
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<std::uint8_t>(i);
  }
  return order;
}

int SheetLayers(const SpriteSheet& sheet, const Renumbering& renumbering) {
  return LayersOf(LinesOf(sheet), renumbering);
}

Renumbering OrderPalette(const SpriteSheet& sheet) {
  const SheetLines frames = LinesOf(sheet);
  Renumbering best = KeptOrder();
  int bestLayers = Climb(frames, best);
  Renumbering byUse = ByUse(frames);
  if (Climb(frames, byUse) < bestLayers) {
    best = byUse;
  }
  return best;
}

SpriteSheet RenumberedSheet(const SpriteSheet& sheet, const Renumbering& renumbering) {
  SpriteSheet renumbered = sheet;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    renumbered.palette[renumbering[i]] = sheet.palette[i];
    renumbered.same[renumbering[i]] = Renumbered(sheet.same[i], renumbering);
  }
  Renumbering lowest{};
  for (std::size_t i = 1; i < kPaletteColours; ++i) {
    const ColourSet same = renumbered.same[renumbering[i]];
    lowest[i] = renumbering[i];
    for (std::size_t entry = 1; entry < kPaletteColours; ++entry) {
      if ((same >> entry & 1u) != 0) {
        lowest[i] = static_cast<std::uint8_t>(entry);
        break;
      }
    }
  }
  for (std::uint8_t& uPixel : renumbered.uPixels) {
    uPixel = lowest[uPixel & 0x0Fu];
  }
  return renumbered;
}

TileSet RenumberedTiles(const TileSet& tiles, const Renumbering& renumbering) {
  TileSet renumbered = tiles;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    const std::size_t to = renumbering[i];
    renumbered.uPalette[2 * to] = tiles.uPalette[2 * i];
    renumbered.uPalette[2 * to + 1] = tiles.uPalette[2 * i + 1];
  }
  for (std::size_t row = 0; row < kColoursSize; ++row) {
    const std::uint8_t uByte = tiles.uColours[row];
    renumbered.uColours[row] =
        static_cast<std::uint8_t>(renumbering[uByte >> 4u] << 4u | renumbering[uByte & 0x0Fu]);
  }
  return renumbered;
}
