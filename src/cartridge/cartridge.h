#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/file_bytes.h"
#include "zx0/zx0_version.h"

struct TileSet;

// A 16 KiB MSX cartridge (page 1, the "AB" header) that boots into screen 4 and shows a screen:
// the code of z80/cartridge.asm with the runtime, then the list of tables it loads through the
// runtime (raw, or ZX0 streams of either version), then the tables. The same screen makes the
// same bytes.
inline constexpr std::size_t kCartridgeSize = 16384;

struct Cartridge {
  std::size_t needed = 0; // the bytes the code, the list and the tables take
  FileBytes rom;          // kCartridgeSize bytes; empty where `needed` is more
};

// A table the cartridge loads: its raw bytes, where they go, and whether they are the palette,
// which the VDP takes through its own port and which is never packed.
struct CartridgeTable {
  std::size_t vram;
  std::vector<std::uint8_t> bytes;
  bool palette = false;
};

// The cartridge that loads `tables` in their order, each packed with `pack` where given (a
// table held twice is stored once), then shows the screen.
Cartridge TablesCartridge(const std::vector<CartridgeTable>& tables, std::optional<Zx0Version> pack);

// The cartridge that shows the screen whose 16384 bytes of video memory `vram` holds as a
// screen-4 BLOAD image does: each third's patterns and colours, the name table and the palette
// at 1B80h, the tables packed with `pack` where given. A table held twice is stored once.
Cartridge ScreenCartridge(const std::uint8_t* vram, std::optional<Zx0Version> pack);

// The cartridge of a level bigger than a screen (z80/level_cartridge.asm): the tiles and the
// palette of the screen whose video memory `vram` holds, as ScreenCartridge takes them, then
// the level's `width` x `height` names (32 x 24 to 256 x 256), of which it shows the window at
// cell (0, 0) and moves it a cell for each press of a cursor key or the joystick. The names are
// stored raw, for the window to be read from them; the tables are packed with `pack` where given.
Cartridge LevelCartridge(const std::uint8_t* vram, const std::vector<std::uint8_t>& uNames, int width,
                         int height, std::optional<Zx0Version> pack);

// The same for a level of `width` x `height` metatiles of 2 x 2 cells (16 x 12 to 128 x 128):
// their numbers, row by row, and their table of 4 tile numbers each, stored raw.
Cartridge MetatileLevelCartridge(const std::uint8_t* vram, const std::vector<std::uint8_t>& uNumbers,
                                 const std::vector<std::uint8_t>& uTable, int width, int height,
                                 std::optional<Zx0Version> pack);

// The cartridge that shows `tiles` as their BLOAD image does, its tables packed with `pack`
// where given.
Cartridge TileSetCartridge(const TileSet& tiles, std::optional<Zx0Version> pack);

// The bytes a level's cartridge takes at the least, its code and the `levelBytes` of its names
// or metatile numbers with no tile at all: past kCartridgeSize no cartridge of the level can be
// made, whatever its tiles, which is known before they are made.
std::size_t LeastLevelCartridge(std::size_t levelBytes);

// Why a cartridge that needs `needed` bytes cannot be made, in a few words.
std::string CartridgeTooLarge(std::size_t needed);
