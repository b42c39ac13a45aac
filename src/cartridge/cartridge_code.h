#pragma once

#include <cstddef>
#include <cstdint>

// The start of a cartridge (z80/cartridge.asm with the runtime z80/zandrel.asm), assembled at
// 4000h: the header, the code that loads the list of tables following it, and the runtime.
extern const std::size_t kCartridgeCodeSize;
extern const std::uint8_t kCartridgeCode[];
