#pragma once

#include <cstdint>
#include <vector>

// A name table made into metatiles: blocks of W x H cells, those of the same tile numbers one
// metatile, numbered as they first appear reading blocks row by row. A level then takes one
// byte a block, and a table gives each metatile's W x H tile numbers, row by row; a game
// draws a block from it, as its names are what the screen shows.

constexpr int kMaxMetatiles = 256;   // each numbered in a byte
constexpr int kMaxMetatileSide = 16; // cells, either way

struct Metatiles {
  int width = 0;                      // in metatiles
  int height = 0;                     // in metatiles
  int blockWidth = 0;                 // in cells
  int blockHeight = 0;                // in cells
  std::vector<std::uint8_t> uNumbers; // width x height, row by row
  std::vector<std::uint8_t> uTable;   // blockWidth x blockHeight tile numbers a metatile
  int count = 0;
};

// clang-format off
enum class [[nodiscard]] MetatilesResult {
  Made,
  NotWhole, // the map is no whole number of blocks either way
  TooMany   // more than kMaxMetatiles: `count` says how many the map holds
};
// clang-format on

// `metatiles` is written only where the result is Made; `count` where it is TooMany. The
// names are `width` x `height` cells, row by row; the block is from 1 to kMaxMetatileSide
// cells either way.
MetatilesResult MakeMetatiles(const std::vector<std::uint8_t>& uNames, int width, int height, int blockWidth,
                              int blockHeight, Metatiles& metatiles, int& count);
