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

// Whether the `size` bytes at `start`, the first of a file, open it as the runtime file `file`
// opens: its first line up to "zandrel's runtime", which every release of each file has begun
// with. So such a file is one of the runtime's, of this release or another.
bool OpensAsRuntimeFile(const EmbeddedFile& file, const std::uint8_t* start, std::size_t size);

// The bytes OpensAsRuntimeFile needs of a file at most.
inline constexpr std::size_t kRuntimeOpeningMost = 64;
