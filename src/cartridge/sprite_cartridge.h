#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cartridge/cartridge.h"

// A 16 KiB MSX cartridge that shows every frame of a sprite set in screen 4 (sprite mode 2),
// over colour 0: the code of z80/sprites_cartridge.asm with the runtime, then the pages of
// frames it shows two seconds each, then the set's tables as zandrel-sprites writes them.

// A frame's place on the screen: its top left pixel.
struct SpritePlace {
  int frame = 0;
  int x = 0;
  int y = 0;
};
using SpritePage = std::vector<SpritePlace>;

inline constexpr int kCartridgeFrames = 256; // zandrel_put_frame numbers a frame in a byte

// The frames of `frames` (two bytes a frame, its first sprite and its layers) in their order,
// along rows from the top left: a row holds at most 8 sprites, as the VDP shows no more on a
// line, and rows stand 4 lines apart; a page holds at most the 32 sprites of the attribute
// table, as many rows as the screen's 192 lines take, and at most 255 frames.
std::vector<SpritePage> SpritePages(const std::vector<std::uint8_t>& frames, int size);

struct SpriteCartridgeTables {
  int size = 16; // 8 or 16
  std::vector<std::uint8_t> patterns;
  std::vector<std::uint8_t> colours;
  std::vector<std::uint8_t> numbers;
  std::vector<std::uint8_t> frames; // at most kCartridgeFrames
  std::array<std::uint8_t, 32> palette{};
};

// The cartridge of `tables`, the frames placed by SpritePages; its rom empty where `needed` is
// more than 16 KiB.
Cartridge SpriteCartridge(const SpriteCartridgeTables& tables);
