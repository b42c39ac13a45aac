#pragma once

#include <cstddef>
#include <cstdint>

// The Z80 runtime's sources, z80/zandrel.asm, zandrel.s and zandrel.h, byte for byte as the
// sources held them when the program was built (cmake/embed_files.cmake), so that a program
// writes them wherever it runs, installed or not.

struct EmbeddedFile {
  const char* name; // "zandrel.asm"
  const std::uint8_t* bytes;
  std::size_t size;
};

inline constexpr std::size_t kRuntimeFileCount = 3;
extern const EmbeddedFile kRuntimeFiles[kRuntimeFileCount];
