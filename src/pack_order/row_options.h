#pragma once

#include <cstdint>

// One tile row's two bytes in TVK order: the leftmost pixel in bit 0 of the pattern, the set
// pixels' colour in the low nibble of the colour byte, the clear pixels' in the high.
struct TileRow {
  std::uint8_t uPattern = 0;
  std::uint8_t uColour = 0;
};

inline bool operator==(TileRow a, TileRow b) { return a.uPattern == b.uPattern && a.uColour == b.uColour; }

// The colour every pixel of the row shows, or -1 where it shows two.
int SingleColourOf(TileRow row);

// The same pixels the other way round: the pattern inverted, the nibbles swapped.
TileRow Inverted(TileRow row);

// The ways to show one colour c whose bytes come closest to `near`: pattern 0x00 with clear
// colour c and near's set colour, 0xFF with set colour c and near's clear colour, or near's
// pattern with c in both nibbles.
struct SingleColourRows {
  TileRow rows[3];
};
SingleColourRows SingleColourRowsNear(int colour, TileRow near);
