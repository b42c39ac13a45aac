#pragma once

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "test_files.h"

// A 4128-byte SC4 file of known pixels: every kind of row in the first tiles and the last,
// colour 0 among them, palette entries with stray high bits, and bytes that differ from tile
// to tile elsewhere, so that a tile drawn in the wrong place shows.
Bytes KnownTilesSc4();

// Red, green, blue and alpha.
using Pixel = std::array<std::uint8_t, 4>;

// The colour index of pixel (x, y), both from 0 to 127, of the picture of `sc4` at scale 1,
// worked out from the SC4 bytes themselves.
int ExpectedIndex(const Bytes& sc4, int x, int y);

// The colour the picture of `sc4` draws index `index` in: for 0, colour 0 made transparent.
Pixel ExpectedColour(const Bytes& sc4, int index);

Pixel ExpectedPixel(const Bytes& sc4, int x, int y);

// Whether `rgba`, `width` x `height` pixels of 4 bytes, is the picture of `sc4` at `scale`;
// names the first pixels that differ where it is not.
::testing::AssertionResult IsPictureOf(const Bytes& sc4, int scale, int width, int height,
                                       const std::uint8_t* rgba);

// The same for `indices`, one colour index a pixel.
::testing::AssertionResult IsIndexedPictureOf(const Bytes& sc4, int scale, int width, int height,
                                              const std::uint8_t* indices);
