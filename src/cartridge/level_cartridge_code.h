#pragma once

#include <cstddef>
#include <cstdint>

// The start of a level's cartridge (z80/level_cartridge.asm with the runtime z80/zandrel.asm),
// assembled at 4000h: the header, the code that loads the list of tables and moves the window,
// and the runtime; the level's record follows it.
extern const std::size_t kLevelCartridgeCodeSize;
extern const std::uint8_t kLevelCartridgeCode[];
