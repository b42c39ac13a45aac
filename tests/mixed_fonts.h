#pragma once

#include <array>
#include <string>
#include <vector>

#include "tileset/tile_set.h"

// Fonts whose letters are drawn in a gradient of colours that crosses the background's number
// (some of its colours numbered below the background, some above), made from a font such as
// examples/font.sc4, whose letters' rows are set in a gradient of their own over one
// background: each letter's rows take the colours of `gradient` in the order of the font's,
// the gradient starting `step` colours further on for each letter. Stored cleanly, the
// letters' pixels are the set ones in every row; a converter that writes each row of two
// colours with its higher (or lower) colour set, inverting the pattern of the others, stores
// the same pixels in mixed orientation.

struct MixedFont {
  std::string what;
  TileSet clean; // the letters set in every row
  TileSet mixed; // the same pixels, every row of two colours set in its higher or lower colour
};

struct Gradient {
  std::vector<unsigned> colours; // none of them the background
  unsigned step = 1;
};

// For each gradient, the font with its letters in it, stored mixed with the higher colours set
// and with the lower.
std::vector<MixedFont> MixedFontsOf(const TileSet& font, const std::vector<Gradient>& gradients);

// The gradients bench/pack.sh and the tests try on examples/font.sc4, whose background is 4.
std::vector<Gradient> FontGradients();

// A font painted as examples/font.sc4 is, every tile's rows in one colour by line over one
// background, with a gradient of inks that crosses the background's number. Stored cleanly,
// the letters' pixels are the set ones in every row, the rows without them pattern 0x00; a
// tile set drawn by hand, or put together from pieces drawn either way round, holds any row
// the other way round (the pattern inverted, the colours swapped).
struct LineGradient {
  std::array<unsigned, 8> inks; // a tile's rows' inks from the top, none of them a background
  unsigned background = 0;
  unsigned otherBackground = 0; // where not 0, the background of every other 16 tiles from tile 16
};

// For each gradient, the font with every row's pixels of `font`'s letters (the set pixels of
// its rows of two colours) in it, stored mixed with the higher colours set, with the lower, and
// with each row turned or not at random (a random number generator seeded by `seed`).
std::vector<MixedFont> LineGradientFontsOf(const TileSet& font, const std::vector<LineGradient>& gradients,
                                           unsigned seed);

// A font of as many letters as its 256 tiles hold, made from `font`'s letters as they are,
// mirrored, upside down, in bold, shifted right and underlined, so that its patterns pack five
// to six times larger than those of examples/font.sc4 with its 36.
TileSet ManyLettersOf(const TileSet& font);

// The gradients by line bench/pack.sh tries, each crossing the background.
std::vector<LineGradient> FontLineGradients();
