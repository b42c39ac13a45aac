#include "sprite_set/sprite_preview.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kGap = 1;

// Pixel (x, y) of sprite `sprite`: its colour on that line where its pattern bit is set, else 0.
std::uint8_t SpritePixel(const SpriteSet& set, const Sprite& sprite, int x, int y) {
  const Pattern& pattern = set.patterns[static_cast<std::size_t>(sprite.pattern)];
  const auto at = static_cast<std::size_t>(x / kSmallSprite) * kLargeSprite + static_cast<std::size_t>(y);
  const bool bit = (pattern[at] >> (kSmallSprite - 1 - x % kSmallSprite) & 1u) != 0;
  return bit ? static_cast<std::uint8_t>(sprite.uColours[static_cast<std::size_t>(y)] & 0x0Fu) : 0;
}

void Put(IndexedImage& image, int x, int y, std::uint8_t index) {
  std::uint8_t& uByte =
      image.uRows[static_cast<std::size_t>(y) * static_cast<std::size_t>((image.width + 1) / 2) +
                  static_cast<std::size_t>(x / 2)];
  uByte = x % 2 == 0 ? static_cast<std::uint8_t>((uByte & 0x0Fu) | static_cast<unsigned>(index) << 4u)
                     : static_cast<std::uint8_t>((uByte & 0xF0u) | static_cast<unsigned>(index));
}

void DrawCell(IndexedImage& image, int cell, int row, int size, const std::vector<std::uint8_t>& pixels) {
  const int side = size * kPreviewScale + kGap;
  for (int y = 0; y < size * kPreviewScale; ++y) {
    for (int x = 0; x < size * kPreviewScale; ++x) {
      const std::uint8_t index =
          pixels[static_cast<std::size_t>(y / kPreviewScale) * static_cast<std::size_t>(size) +
                 static_cast<std::size_t>(x / kPreviewScale)];
      Put(image, cell * side + x, row * side + y, index);
    }
  }
}

} // namespace

IndexedImage DrawSprites(const SpriteSet& set, const SpriteSheet& sheet) {
  int mostLayers = 0;
  for (const Frame& frame : set.frames) {
    mostLayers = std::max(mostLayers, frame.layers);
  }
  const int side = set.size * kPreviewScale + kGap;
  IndexedImage image;
  image.width = (1 + mostLayers) * side - kGap;
  image.height = std::max(1, static_cast<int>(set.frames.size()) * side - kGap);
  image.uRows.assign(static_cast<std::size_t>(image.height) * static_cast<std::size_t>((image.width + 1) / 2),
                     0);
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    image.palette[i] = DrawnColour(sheet.palette[i]);
  }
  image.palette[0].alpha = 0;
  const auto count = static_cast<std::size_t>(set.size) * static_cast<std::size_t>(set.size);
  for (std::size_t f = 0; f < set.frames.size(); ++f) {
    const Frame& frame = set.frames[f];
    std::vector<std::uint8_t> shown(count, 0);
    for (int layer = 0; layer < frame.layers; ++layer) {
      const Sprite& sprite =
          set.sprites[static_cast<std::size_t>(frame.first) + static_cast<std::size_t>(layer)];
      std::vector<std::uint8_t> alone(count, 0);
      for (int y = 0; y < set.size; ++y) {
        for (int x = 0; x < set.size; ++x) {
          const auto at =
              static_cast<std::size_t>(y) * static_cast<std::size_t>(set.size) + static_cast<std::size_t>(x);
          alone[at] = SpritePixel(set, sprite, x, y);
          shown[at] = static_cast<std::uint8_t>(shown[at] | alone[at]);
        }
      }
      DrawCell(image, 1 + layer, static_cast<int>(f), set.size, alone);
    }
    DrawCell(image, 0, static_cast<int>(f), set.size, shown);
  }
  return image;
}
