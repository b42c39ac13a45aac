#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/map_picture.h"
#include "tileset/tile_set.h"

// A map picture made into a name table over the tiles it uses.
//
// - Cells of the same pixels are one tile. Without a base, tiles are numbered by first
//   appearance, reading cells row by row.
// - With a base, a cell whose pixels are a base tile's takes that tile's number (the lowest, if
//   several) and its bytes; new tiles take the base's free numbers, lowest first, a free tile
//   being one that no cell takes and whose 16 bytes are 0. Two pixels are the same where their
//   indices are, or where the palette gives both, from 1 to 15, the same colour.
// - With three banks (a picture of 32 x 24 cells, screen 4's whole screen), each third of 8 rows
//   has its own 256 tiles, numbered and deduplicated within it.

constexpr int kMaxMapSide = 256; // cells, either way
constexpr int kScreenWidth = 32;
constexpr int kScreenHeight = 24;
constexpr int kMaxBanks = 3;
constexpr int kBankHeight = kScreenHeight / kMaxBanks;
constexpr int kBankTiles = 256;

struct NameTable {
  int width = 0;                    // in cells
  int height = 0;                   // in cells
  std::vector<std::uint8_t> uNames; // width x height, row by row
  int bankCount = 1;
  std::array<TileSet, kMaxBanks> tiles{};  // the first bankCount, each in the picture's palette
  std::array<int, kMaxBanks> tileCounts{}; // the tiles the cells of each bank take
  // The first cell, reading row by row, whose tile is not the base's but a new one (every
  // tile is new without a base); -1 where every cell shows a base tile.
  int firstNewCell = -1;
};

// clang-format off
enum class [[nodiscard]] NamesResult {
  Made,
  NotAScreen,  // three banks asked for a map that is not 32 x 24 cells
  TooManyTiles // `fault` says which bank, how many tiles it needs and how many there is room for
};
// clang-format on

struct NamesFault {
  int bankCount = 1;
  bool onBase = false;
  int bank = 0;   // from 0
  int needed = 0; // new tiles where there is a base, else all
  int room = 0;   // the base's free tiles, else 256
};

// `table` is written only where the result is Made. `bankCount` is 1 or 3.
NamesResult MakeNameTable(const MapPicture& map, const std::optional<TileSet>& base, int bankCount,
                          NameTable& table, NamesFault& fault);
