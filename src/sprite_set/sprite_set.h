#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sprite_set/line_layers.h"
#include "sprite_set/sprite_sheet.h"

// A sprite sheet made into screen 4's sprites (sprite mode 2). Each frame is a stack of layers
// at the same place: layer 0 with CC clear, every further layer with CC set, so that each
// pixel shows the OR of the colours of the layers whose pattern bit is set there.
//
// A frame takes the fewest layers any of its lines needs (MinimumLayers), each line written
// with the fewest colours. Among the ways that remain, each layer in turn takes the first
// pattern already made that every line can give it, so that frames share patterns; each line
// then keeps the colours of the line above where it can, as equal colour bytes pack smaller.
// Where the palette holds a colour at several entries, a pixel shows as whichever of them its
// line's layers give (SpriteSheet::same).

constexpr int kMaxLayers = 8;
constexpr int kDefaultMaxLayers = 4;
constexpr int kColourLines = 16; // a sprite's lines in the colour table, whatever its size
constexpr int kCcBit = 0x40;
constexpr int kMaxSprites = 256; // the frames table numbers a frame's first sprite in a byte

// A pattern as the sprite pattern table holds it: 8 bytes of 8 x 8, or 32 of 16 x 16 (the
// top-left, bottom-left, top-right and bottom-right quarters).
using Pattern = std::vector<std::uint8_t>;

struct Sprite {
  int pattern = 0;                                   // in SpriteSet::patterns
  std::array<std::uint8_t, kColourLines> uColours{}; // colour in bits 0-3, CC in bit 6
};

struct Frame {
  int first = 0; // sprite
  int layers = 0;
};

struct SpriteSet {
  int size = kLargeSprite;
  std::vector<Pattern> patterns; // distinct
  std::vector<Sprite> sprites;   // frame by frame, layer 0 first
  std::vector<Frame> frames;
  std::array<int, kMaxLayers + 1> framesOfLayers{}; // how many frames took 0, 1, 2 ... layers
};

// clang-format off
enum class [[nodiscard]] SpriteResult {
  Made,
  TooManyLayers,   // frame, line, colours, layers: a line needs more than the most allowed
  TooManyPatterns, // frame, count: the frame that takes the patterns past what the numbers reach
  TooManySprites   // frame, count: the frame that takes the sprites past what the frames table numbers
};
// clang-format on

struct SpriteFault {
  int frame = 0;
  int line = 0;
  ColourSet colours = 0;
  int layers = 0;
  int count = 0;
  int most = 0; // the patterns or sprites allowed
};

// The patterns the attribute table's pattern numbers reach: 64 of 16 x 16, 256 of 8 x 8.
int MostPatterns(int size);

// `maxLayers` from 1 to kMaxLayers.
SpriteResult MakeSpriteSet(const SpriteSheet& sheet, int maxLayers, SpriteSet& set, SpriteFault& fault);

// The layers frame `frame` takes, and where not null the first line that needs them all.
int FrameLayers(const SpriteSheet& sheet, int frame, int* line = nullptr);
