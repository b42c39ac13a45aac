/*
 * Numbers the distinct 8 x 8 cells of a map picture and writes one tile number a cell, with the
 * tile bytes those numbers stand for. MakeNameTable splits the map into banks, and NumberBank
 * handles each in two passes over its cells: the first sorts them into known base tiles and new
 * pixels, the second writes the names once the new tiles have their numbers. Cells and base tiles
 * are compared as 64 indices passed through LowestOfColour, so that equal colours under different
 * indices match. The table is built aside and handed over only when every bank has fitted.
 */
#include "names/name_table.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

#include "picture/row_encoding.h"

namespace {

constexpr std::size_t kSide = 8;
// Also the number of pattern bytes, and of colour bytes, a tile takes: tile 5 starts at byte 40 of
// each.
constexpr std::size_t kTileRows = kSide;

// A tile's pixels, 64 indices reading row by row, each the lowest index of its colour.
using TilePixels = std::array<std::uint8_t, kSide * kSide>;

// The lowest index from 1 to 15 of each index's colour; 0 stays 0.
std::array<std::uint8_t, kPaletteColours> LowestOfColour(const ImportPalette& palette) {
  std::array<std::uint8_t, kPaletteColours> uLowest{};
  for (std::size_t i = 1; i < kPaletteColours; ++i) {
    std::size_t lowest = 1;
    // Stops at i itself at the latest. If 3 and 9 have the same colour and no lower index does, 9
    // becomes 3.
    while (palette.levels[lowest] != palette.levels[i]) {
      ++lowest;
    }
    uLowest[i] = static_cast<std::uint8_t>(lowest);
  }
  return uLowest;
}

TilePixels PixelsOfCell(const MapPicture& map, std::size_t cell,
                        const std::array<std::uint8_t, kPaletteColours>& uLowest) {
  TilePixels pixels{};
  for (std::size_t line = 0; line < kTileRows; ++line) {
    // The rows are stored cell by cell, eight to a cell, so cell 2 has rows 16 to 23.
    const RowIndices& row = map.rows[cell * kTileRows + line];
    for (std::size_t x = 0; x < kSide; ++x) {
      pixels[line * kSide + x] = uLowest[row[x] & 0x0Fu];
    }
  }
  return pixels;
}

// A tile's pixels as the MSX shows them: bit 0 of a TVK pattern byte the leftmost pixel, set
// pixels in the colour byte's low nibble.
TilePixels PixelsOfTile(const TileSet& tiles, std::size_t tile,
                        const std::array<std::uint8_t, kPaletteColours>& uLowest) {
  TilePixels pixels{};
  for (std::size_t line = 0; line < kTileRows; ++line) {
    const unsigned pattern = tiles.uPatterns[tile * kTileRows + line];
    const unsigned colour = tiles.uColours[tile * kTileRows + line];
    for (std::size_t x = 0; x < kSide; ++x) {
      // With pattern 0x01 and colour 0xF4, the leftmost pixel is index 4 and the other seven are
      // 15.
      const unsigned index = ((pattern >> x) & 1u) != 0 ? colour & 0x0Fu : colour >> 4u;
      pixels[line * kSide + x] = uLowest[index];
    }
  }
  return pixels;
}

// Looks at the bytes and not the pixels: a tile with a set pattern bit and colour 0 also shows
// only index 0, yet does not count as zero.
bool IsZero(const TileSet& tiles, std::size_t tile) {
  const auto rows = static_cast<std::ptrdiff_t>(tile * kTileRows);
  const auto isZero = [](std::uint8_t uByte) { return uByte == 0; };
  return std::all_of(tiles.uPatterns.begin() + rows, tiles.uPatterns.begin() + rows + kTileRows, isZero) &&
         std::all_of(tiles.uColours.begin() + rows, tiles.uColours.begin() + rows + kTileRows, isZero);
}

// Encodes the cell's own indices, not the lowest ones used for comparing.
void EncodeTile(const MapPicture& map, std::size_t cell, std::size_t tile, TileSet& tiles) {
  for (std::size_t line = 0; line < kTileRows; ++line) {
    const RowBytes bytes = EncodeRow(map.rows[cell * kTileRows + line]);
    tiles.uPatterns[tile * kTileRows + line] = bytes.uPattern;
    tiles.uColours[tile * kTileRows + line] = bytes.uColour;
  }
}

// The cells of one bank: rows `top` to `top + height` of the map.
struct Bank {
  int top = 0;
  int height = 0;
};

// Numbers the cells of one bank into `table`, its tiles into `tiles`.
bool NumberBank(const MapPicture& map, const std::optional<TileSet>& base, Bank bank, NameTable& table,
                TileSet& tiles, int& tileCount, NamesFault& fault) {
  const auto uLowest = LowestOfColour(map.palette);
  const auto width = static_cast<std::size_t>(map.width);
  std::map<TilePixels, std::size_t> numbers; // the tile each pixels take
  std::array<bool, kBankTiles> taken{};
  if (base) {
    tiles = *base;
    // Tested before it is lowered, as an unsigned index can't go below 0. If tiles 3 and 7 look
    // alike, 7 is stored first and then overwritten by 3.
    for (std::size_t tile = kBankTiles; tile-- > 0;) {
      numbers[PixelsOfTile(*base, tile, uLowest)] = tile; // the lowest is put last
    }
  } else {
    tiles = TileSet{};
  }
  // Replaces the base's palette too; the base's tiles were compared by the map's colours above.
  tiles.uPalette = map.palette.uBytes;
  // New pixels, in order of first appearance, with a cell that shows them.
  std::vector<std::pair<TilePixels, std::size_t>> fresh;
  std::map<TilePixels, std::size_t> freshIndex;
  const std::size_t first = static_cast<std::size_t>(bank.top) * width;
  const std::size_t end = first + static_cast<std::size_t>(bank.height) * width;
  for (std::size_t cell = first; cell < end; ++cell) {
    const TilePixels pixels = PixelsOfCell(map, cell, uLowest);
    if (const auto known = numbers.find(pixels); known != numbers.end()) {
      taken[known->second] = true;
    } else if (freshIndex.try_emplace(pixels, fresh.size()).second) {
      fresh.emplace_back(pixels, cell);
    }
  }
  // Gathered only after all cells are read: an all-zero base tile that some cell shows is in use
  // and must not be given away.
  std::vector<std::size_t> free;
  for (std::size_t tile = 0; tile < kBankTiles; ++tile) {
    if (!base || (!taken[tile] && IsZero(*base, tile))) {
      free.push_back(tile);
    }
  }
  // Refused before any name of this bank is written; the counts tell the caller how far over it
  // is.
  if (fresh.size() > free.size()) {
    fault.needed = static_cast<int>(fresh.size());
    fault.room = static_cast<int>(free.size());
    return false;
  }
  // The banks run from the top down and share this table, so the first bank with a new tile sets
  // the cell and later ones leave it.
  if (!fresh.empty() && table.firstNewCell < 0) {
    table.firstNewCell = static_cast<int>(fresh.front().second);
  }
  // With free numbers 4 and 9, the first new tile takes 4 and the second 9.
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    numbers[fresh[i].first] = free[i];
    taken[free[i]] = true;
    EncodeTile(map, fresh[i].second, free[i], tiles);
  }
  // By now all pixels in the bank have a number below 256, so the lookup adds no entry and the
  // number fits a byte.
  for (std::size_t cell = first; cell < end; ++cell) {
    table.uNames[cell] = static_cast<std::uint8_t>(numbers[PixelsOfCell(map, cell, uLowest)]);
  }
  // Counts the tiles that cells show, so unused base tiles are left out.
  tileCount = static_cast<int>(std::count(taken.begin(), taken.end(), true));
  return true;
}

} // namespace

NamesResult MakeNameTable(const MapPicture& map, const std::optional<TileSet>& base, int bankCount,
                          NameTable& table, NamesFault& fault) {
  if (bankCount != 1 && (map.width != kScreenWidth || map.height != kScreenHeight)) {
    return NamesResult::NotAScreen;
  }
  NameTable made;
  made.width = map.width;
  made.height = map.height;
  made.bankCount = bankCount;
  made.uNames.assign(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height), 0);
  for (int bank = 0; bank < bankCount; ++bank) {
    // Three banks start at rows 0, 8 and 16; a single one covers the whole map, whatever its
    // height.
    const Bank rows = bankCount == 1 ? Bank{0, map.height} : Bank{bank * kBankHeight, kBankHeight};
    const auto at = static_cast<std::size_t>(bank);
    // Set before the bank is numbered, so that a refusal already names its bank when NumberBank
    // adds the counts.
    fault.bankCount = bankCount;
    fault.onBase = base.has_value();
    fault.bank = bank;
    if (!NumberBank(map, base, rows, made, made.tiles[at], made.tileCounts[at], fault)) {
      return NamesResult::TooManyTiles;
    }
  }
  table = std::move(made);
  return NamesResult::Made;
}
