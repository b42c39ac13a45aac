#pragma once

#include <string>
#include <vector>

#include "png/image.h"

// The sample sprite sheets the tests and bench/sprites.sh give zandrel-sprites, as palette
// pictures of 16 entries that all differ, index 0 transparent:
// - "or-lines": 16 x 16 frames with the OR of two colours beside both on every line;
// - "deep": 16 x 16 frames with lines that need 3 and 4 layers;
// - "small": 8 x 8 frames of two colours and their OR;
// - "random": 16 x 16 frames of random indices;
// - "cc-alone": a 16 x 16 frame whose CC layer shows alone on lines where its layer 0 is empty.
struct SampleSheet {
  std::string name;
  int size = 16;
  IndexedImage picture;
};

std::vector<SampleSheet> SampleSpriteSheets();

// A sheet of `frames` random 16 x 16 frames, 16 across, for the palette order's bench: each
// frame of a few colours at random, drawn in random lines.
IndexedImage RandomFewColourSheet(int frames, unsigned seed);

// Two 16 x 16 frames on a palette that holds black at entries 1 and 15 and grey at 6 and 8,
// so that ORs give them: on the lowest entry of each colour every line takes 3 layers, on the
// best of them 2 (2 | 13 is 15, black; 1 | 8 is 9 beside grey 8).
IndexedImage RepeatedColoursSheet();

// Index (x, y) of an indexed picture.
int IndexAt(const IndexedImage& picture, int x, int y);
