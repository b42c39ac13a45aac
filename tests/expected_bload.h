#pragma once

#include <algorithm>

#include "test_files.h"

// The screen-4 BLOAD image of the tile set in the SC4 file `sc4`, put together here address by
// address, apart from the code's own table: the header, then video memory with the patterns
// and colours in each third, names 0 to 255 in each third, the palette at 0x1B80, the end of
// the sprites (Y = 216) at 0x1E00, and zero everywhere else.
inline constexpr std::size_t kBloadSize = 7 + 0x4000;

inline Bytes ExpectedBload(const Bytes& sc4) {
  Bytes image(kBloadSize, 0);
  const Bytes header = {0xFE, 0x00, 0x00, 0xFF, 0x3F, 0x00, 0x00};
  std::copy(header.begin(), header.end(), image.begin());
  const auto vram = [&image](std::size_t address) {
    return image.begin() + static_cast<std::ptrdiff_t>(7 + address);
  };
  for (const std::size_t third : {0x0000u, 0x0800u, 0x1000u}) {
    std::copy_n(sc4.begin() + kSc4PatternsAt, 2048, vram(third));
    std::copy_n(sc4.begin() + kSc4ColoursAt, 2048, vram(0x2000 + third));
  }
  for (std::size_t i = 0; i < 768; ++i) {
    image[7 + 0x1800 + i] = static_cast<std::uint8_t>(i % 256);
  }
  std::copy_n(sc4.begin(), 32, vram(0x1B80));
  image[7 + 0x1E00] = 216;
  return image;
}
