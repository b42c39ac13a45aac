#include "mixed_fonts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>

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

std::string NameOf(const LineGradient& gradient) {
  std::string name = "by line";
  for (const unsigned colour : gradient.inks) {
    name += " " + std::to_string(colour);
  }
  name += " over " + std::to_string(gradient.background);
  return gradient.otherBackground == 0 ? name : name + " and " + std::to_string(gradient.otherBackground);
}

// Each row turned the other way round or not, at random.
TileSet StoredAtRandom(TileSet tiles, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    if (random() % 2 == 0) {
      tiles.uPatterns[i] = static_cast<std::uint8_t>(~tiles.uPatterns[i]);
      tiles.uColours[i] =
          static_cast<std::uint8_t>((tiles.uColours[i] & 0x0Fu) << 4 | tiles.uColours[i] >> 4);
    }
  }
  return tiles;
}

// The font's letters' pixels, each tile row's rows of two colours' set pixels, painted in the
// gradient: set in the line's ink over the background, the rows without them pattern 0x00.
TileSet PaintedByLine(const TileSet& font, const LineGradient& gradient) {
  TileSet made = font;
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    made.uPatterns[i] = SetOf(font, i) != ClearOf(font, i) ? font.uPatterns[i] : std::uint8_t{0};
    const bool other = gradient.otherBackground != 0 && i / (std::size_t{16} * 8) % 2 == 1;
    const unsigned background = other ? gradient.otherBackground : gradient.background;
    made.uColours[i] = static_cast<std::uint8_t>(background << 4 | gradient.inks[i % 8]);
  }
  return made;
}

using Letter = std::array<std::uint8_t, 8>;

std::uint8_t Mirrored(std::uint8_t row) {
  std::uint8_t mirrored = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    mirrored = static_cast<std::uint8_t>(mirrored | ((row >> bit) & 1u) << (7 - bit));
  }
  return mirrored;
}

// Variant 0 of a letter is the letter, then come the letter mirrored, upside down (the letters
// of examples/font.sc4 are 7 rows high, the last row empty), in bold, two pixels further
// right, underlined, and in bold mirrored.
Letter VariantOf(const Letter& letter, unsigned variant) {
  Letter made = letter;
  for (std::size_t y = 0; y < made.size(); ++y) {
    const std::uint8_t row = letter[y];
    switch (variant) {
    case 1:
      made[y] = Mirrored(row);
      break;
    case 2:
      made[y] = y < 7 ? letter[6 - y] : row;
      break;
    case 3:
      made[y] = static_cast<std::uint8_t>(row | row << 1);
      break;
    case 4:
      made[y] = static_cast<std::uint8_t>(row << 2);
      break;
    case 5:
      made[y] = y == 7 ? std::uint8_t{0x7E} : row;
      break;
    case 6:
      made[y] = Mirrored(static_cast<std::uint8_t>(row | row << 1));
      break;
    default:
      break;
    }
  }
  return made;
}

constexpr unsigned kVariants = 7;

} // namespace

std::vector<MixedFont> LineGradientFontsOf(const TileSet& font, const std::vector<LineGradient>& gradients,
                                           unsigned seed) {
  std::vector<MixedFont> fonts;
  for (const LineGradient& gradient : gradients) {
    const TileSet clean = PaintedByLine(font, gradient);
    fonts.push_back({NameOf(gradient) + ", higher set", clean, StoredSet(clean, true)});
    fonts.push_back({NameOf(gradient) + ", lower set", clean, StoredSet(clean, false)});
    fonts.push_back({NameOf(gradient) + ", at random", clean, StoredAtRandom(clean, seed++)});
  }
  return fonts;
}

TileSet ManyLettersOf(const TileSet& font) {
  std::vector<Letter> letters;
  for (std::size_t tile = 0; tile < kPatternsSize / 8; ++tile) {
    Letter letter{};
    bool isLetter = false;
    for (std::size_t y = 0; y < 8; ++y) {
      isLetter = isLetter || TwoColours(font, tile * 8 + y);
      letter[y] = font.uPatterns[tile * 8 + y];
    }
    if (isLetter) {
      letters.push_back(letter);
    }
  }
  // The first tiles, before as many as the letters' variants fill, stay empty, as a font's
  // space and its control codes.
  TileSet made = font;
  made.uPatterns.fill(0);
  std::size_t at = kPatternsSize - std::min(kPatternsSize, letters.size() * kVariants * 8);
  for (unsigned variant = 0; variant < kVariants; ++variant) {
    for (std::size_t l = 0; l < letters.size() && at < kPatternsSize; ++l, at += 8) {
      const Letter rows = VariantOf(letters[l], variant);
      std::copy(rows.begin(), rows.end(), made.uPatterns.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  return made;
}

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

std::vector<LineGradient> FontLineGradients() {
  return {{{2, 3, 10, 11, 9, 3, 2, 6}, 7},     {{2, 3, 10, 11, 9, 3, 2, 6}, 13},
          {{2, 3, 10, 11, 9, 3, 2, 6}, 7, 13}, {{6, 12, 12, 12, 7, 6, 15, 7}, 10, 14},
          {{1, 3, 5, 7, 9, 11, 13, 15}, 8},    {{15, 12, 9, 6, 3, 1, 4, 10}, 7},
          {{8, 9, 4, 5, 8, 9, 4, 5}, 6}};
}
