#pragma once

#include <cstddef>
#include <cstdint>

// The start of a sprite cartridge (z80/sprites_cartridge.asm with the runtime z80/zandrel.asm),
// assembled at 4000h: the header, the code that shows the pages of frames, and the runtime.
extern const std::size_t kSpriteCartridgeCodeSize;
extern const std::uint8_t kSpriteCartridgeCode[];
