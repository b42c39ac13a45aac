#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zx0/zx0_version.h"

// The largest input packed: the parse counts bits in an int, which must hold some 9 bits a
// byte. (The time such an input takes, some 32640 steps a byte, is the real bound.)
constexpr std::size_t kMaxZx0Input = std::size_t{48} << 20u;

// The ZX0 stream of `size` bytes with the fewest bytes of all streams that unpack to them,
// offsets from 1 to 32640. Empty for an empty input, which no stream holds (every stream
// begins with at least one literal byte), and for one over kMaxZx0Input, which it refuses. The time grows
// with the size times the offsets it can reach, min(size, 32640): some 100 million instructions for a table
// of 2048 bytes.
std::vector<std::uint8_t> PackZx0(const std::uint8_t* bytes, std::size_t size,
                                  Zx0Version version = Zx0Version::Current);

// The size of PackZx0's stream, the same in both versions, without making it; 0 where it
// refuses the input.
std::size_t PackedSizeZx0(const std::uint8_t* bytes, std::size_t size);
