#pragma once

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
