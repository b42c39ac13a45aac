#pragma once

#include <array>
#include <cstdint>

#include "png/image.h"
#include "tileset/tile_set.h"

// A colour as the MSX shows it: a level of 0 to 7 for each of red, green and blue, packed as
// red << 6 | green << 3 | blue, so that two colours are the same exactly where their numbers are.
using Levels = std::uint16_t;

constexpr int kPaletteColours = 16;

// round(v * 7 / 255); v * 7 / 255 never lies halfway between two whole numbers.
constexpr int LevelOf(std::uint8_t uValue) { return (uValue * 7 + 127) / 255; }

// round(level * 255 / 7), the value the preview draws a level as.
constexpr std::uint8_t ValueOfLevel(int level) { return static_cast<std::uint8_t>((level * 255 + 3) / 7); }

constexpr Levels PackLevels(int red, int green, int blue) {
  return static_cast<Levels>((red & 7) << 6 | (green & 7) << 3 | (blue & 7));
}

constexpr Levels LevelsOf(const Rgba& colour) {
  return PackLevels(LevelOf(colour.red), LevelOf(colour.green), LevelOf(colour.blue));
}

constexpr int RedLevel(Levels levels) { return (levels >> 6) & 7; }
constexpr int GreenLevel(Levels levels) { return (levels >> 3) & 7; }
constexpr int BlueLevel(Levels levels) { return levels & 7; }

// The opaque colour the preview draws for `levels`.
constexpr Rgba DrawnColour(Levels levels) {
  return {ValueOfLevel(RedLevel(levels)), ValueOfLevel(GreenLevel(levels)), ValueOfLevel(BlueLevel(levels)),
          255};
}

// Entry i of a palette block: red in bits 6-4 and blue in bits 2-0 of byte 2i, green in bits
// 2-0 of byte 2i + 1; the other bits mean nothing.
constexpr Levels LevelsOfEntry(const std::array<std::uint8_t, kPaletteSize>& uPalette, int entry) {
  const auto at = static_cast<std::size_t>(entry) * 2;
  return PackLevels(uPalette[at] >> 4, uPalette[at + 1], uPalette[at]);
}
