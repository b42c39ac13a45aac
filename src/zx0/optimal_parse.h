#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A stream's blocks before they become bits: literals copy their bytes from the input, a
// repeat copies from the last offset, a new offset names its own.
enum class BlockKind : std::uint8_t { Literals, Repeat, NewOffset };

struct Zx0Block {
  BlockKind kind;
  std::size_t length;
  std::size_t offset; // for NewOffset
};

struct Zx0Parse {
  std::vector<Zx0Block> blocks; // in stream order, covering the input
  std::size_t bits = 0;         // the whole stream's, end mark and bit bytes' unused bits aside
};

// A cut of the input into blocks with the fewest bits of all; an empty input has none.
Zx0Parse OptimalParse(const std::uint8_t* bytes, std::size_t size);

// The bits OptimalParse's stream takes, found without keeping the cut.
std::size_t OptimalBits(const std::uint8_t* bytes, std::size_t size);
