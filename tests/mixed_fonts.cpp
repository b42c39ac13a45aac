/*
 * Recolours a font's letters along each gradient, then stores the result in both colour orders.
 * InGradient turns each set colour into its rank within the font and uses that as a place in the
 * gradient, moved on with every letter. StoredSet then changes bytes but no pixels, so the clean
 * and mixed fonts of a pair look the same.
 */
#include "mixed_fonts.h"

#include <array>
#include <cstddef>

namespace {

unsigned SetOf(const TileSet& tiles, std::size_t i) { return tiles.uColours[i] & 0x0Fu; }
unsigned ClearOf(const TileSet& tiles, std::size_t i) { return tiles.uColours[i] >> 4; }

// A pattern of 0x00 or 0xFF shows one colour, whatever the colour byte holds.
bool TwoColours(const TileSet& tiles, std::size_t i) {
  return tiles.uPatterns[i] != 0x00 && tiles.uPatterns[i] != 0xFF && SetOf(tiles, i) != ClearOf(tiles, i);
}

// The rank of each set colour of the font's rows of two colours among them, lowest first.
std::array<unsigned, 16> RanksOfSetColours(const TileSet& font) {
  std::array<bool, 16> used{};
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    if (TwoColours(font, i)) {
      used[SetOf(font, i)] = true;
    }
  }
  std::array<unsigned, 16> ranks{};
  unsigned rank = 0;
  for (unsigned c = 0; c < used.size(); ++c) {
    // The count of used colours below c: with 3, 5 and 9 used, they rank 0, 1 and 2.
    ranks[c] = rank;
    rank += used[c] ? 1 : 0;
  }
  return ranks;
}

// The font with the set colour of every row of a letter (a tile holding a row of two colours)
// taken from `gradient`.
TileSet InGradient(const TileSet& font, const Gradient& gradient) {
  const std::array<unsigned, 16> ranks = RanksOfSetColours(font);
  TileSet made = font;
  unsigned letter = 0;
  for (std::size_t tile = 0; tile < kPatternsSize / 8; ++tile) {
    bool isLetter = false;
    for (std::size_t i = tile * 8; i < tile * 8 + 8; ++i) {
      isLetter = isLetter || TwoColours(font, i);
    }
    if (!isLetter) {
      continue;
    }
    for (std::size_t i = tile * 8; i < tile * 8 + 8; ++i) {
      // Wider than TwoColours, so a letter's solid rows are recoloured with the rest.
      if (SetOf(font, i) != ClearOf(font, i)) {
        // Rank 1 in the third letter (letter 2), step 3, four colours: (1 + 6) % 4 = 3, the last
        // colour. The gradient must not be empty.
        const std::size_t at = (ranks[SetOf(font, i)] + letter * gradient.step) % gradient.colours.size();
        made.uColours[i] = static_cast<std::uint8_t>(ClearOf(font, i) << 4 | gradient.colours[at]);
      }
    }
    ++letter;
  }
  return made;
}

// Every row of two colours with its higher colour set, or its lower.
TileSet StoredSet(TileSet tiles, bool higher) {
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    const unsigned set = SetOf(tiles, i);
    const unsigned clear = ClearOf(tiles, i);
    // With higher asked for, colour byte 0x95 has 5 set over 9, so the pattern is inverted and the
    // byte becomes 0x59.
    if (TwoColours(tiles, i) && (set > clear) != higher) {
      tiles.uPatterns[i] = static_cast<std::uint8_t>(~tiles.uPatterns[i]);
      tiles.uColours[i] = static_cast<std::uint8_t>(set << 4 | clear);
    }
  }
  return tiles;
}

std::string NameOf(const Gradient& gradient) {
  std::string name = "gradient";
  for (const unsigned colour : gradient.colours) {
    name += " " + std::to_string(colour);
  }
  return name + ", step " + std::to_string(gradient.step);
}

} // namespace

std::vector<MixedFont> MixedFontsOf(const TileSet& font, const std::vector<Gradient>& gradients) {
  std::vector<MixedFont> fonts;
  for (const Gradient& gradient : gradients) {
    const TileSet clean = InGradient(font, gradient);
    fonts.push_back({NameOf(gradient) + ", higher set", clean, StoredSet(clean, true)});
    fonts.push_back({NameOf(gradient) + ", lower set", clean, StoredSet(clean, false)});
  }
  return fonts;
}

std::vector<Gradient> FontGradients() {
  return {{{3, 5}, 1},
          {{2, 3, 5, 6}, 1},
          {{2, 3, 5, 6}, 3},
          {{2, 3, 5, 6, 7, 8, 9, 10}, 1},
          {{2, 3, 5, 6, 7, 8, 9, 10}, 2},
          {{11, 9, 7, 5, 3, 2, 6, 8}, 1}};
}
