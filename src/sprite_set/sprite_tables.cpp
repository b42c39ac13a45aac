#include "sprite_set/sprite_tables.h"

#include <cstdint>

namespace {

constexpr int kLargeNumberStep = 4; // a 16 x 16 pattern spans four of 8 x 8

} // namespace

std::vector<Table> SpriteTables(const SpriteSet& set) {
  std::vector<std::uint8_t> patterns;
  for (const Pattern& pattern : set.patterns) {
    patterns.insert(patterns.end(), pattern.begin(), pattern.end());
  }
  std::vector<std::uint8_t> colours;
  std::vector<std::uint8_t> numbers;
  const int step = set.size == kLargeSprite ? kLargeNumberStep : 1;
  for (const Sprite& sprite : set.sprites) {
    colours.insert(colours.end(), sprite.uColours.begin(), sprite.uColours.end());
    numbers.push_back(static_cast<std::uint8_t>(sprite.pattern * step));
  }
  std::vector<std::uint8_t> frames;
  for (const Frame& frame : set.frames) {
    frames.push_back(static_cast<std::uint8_t>(frame.first));
    frames.push_back(static_cast<std::uint8_t>(frame.layers));
  }
  const std::size_t patternSize = set.size == kLargeSprite ? 2 * kLargeSprite : kSmallSprite;
  return {{"sprite_patterns", patterns, "pattern", patternSize},
          {"sprite_colours", colours, "sprite", kColourLines},
          {"sprite_pattern", numbers, "sprite", 1},
          {"frames", frames, "frame", 2}};
}

std::vector<Table> PackedWhereSmaller(const std::vector<Table>& tables, Zx0Version version) {
  std::vector<Table> packed = PackedTables(tables, version);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    if (packed[i].bytes.size() >= tables[i].bytes.size()) {
      packed[i] = tables[i];
    }
  }
  return packed;
}
