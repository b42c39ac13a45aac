#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Pictures as plain records: rows from the top, pixels from the left.

// One colour, 8 bits a channel; alpha 0 is transparent and 255 opaque.
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

constexpr int kIndexedColours = 16;

// A picture of at most 16 colours, two pixels a byte as PNG packs them (the left one in the
// high nibble), each row starting on a byte of its own.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::array<Rgba, kIndexedColours> palette{};
  std::vector<std::uint8_t> uRows; // height rows of (width + 1) / 2 bytes
};

// A picture of any colours, four bytes a pixel: red, green, blue, alpha.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> uRgba;
};

// A picture as a file held it: with its own palette and one index a pixel where it had a
// palette, else as RGBA.
struct DecodedImage {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<Rgba> palette;         // indexed only: every entry, alpha from tRNS or 255
  std::vector<std::uint8_t> uPixels; // indexed: one index a pixel; else four bytes a pixel
};
