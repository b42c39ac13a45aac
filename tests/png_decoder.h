#pragma once

#include "test_files.h"

struct DecodedPng {
  int width = 0;
  int height = 0;
  int channels = 0; // as stored in the file; `rgba` has all four either way
  Bytes rgba;       // rows from the top, 4 bytes a pixel; empty where `png` is no PNG
};

// Decodes the PNG file `png` with a decoder that is not ours, stb_image's.
DecodedPng DecodeWithStb(const Bytes& png);

// The same, with 16-bit samples scaled to 8 bits, to the nearest of 255 levels, as the codec
// gives them; stb_image's own 8 bits of them are their high bytes.
DecodedPng DecodeWithStbScaled(const Bytes& png);
