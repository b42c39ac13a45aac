#pragma once

#include <cstddef>

// The interlaced Elias gamma code of v >= 1: a "more" bit and a data bit for each bit of v
// below its highest, then a "stop" bit.
constexpr int EliasBits(std::size_t v) {
  int bits = 1;
  while (v > 1) {
    bits += 2;
    v >>= 1;
  }
  return bits;
}

// Offsets run from 1 to 32640: a high part h of 1 to 255 and a low byte; h = 256 ends the stream.
constexpr std::size_t kMaxOffset = 32640;
constexpr std::size_t kEndMark = 256;
constexpr std::size_t OffsetHigh(std::size_t offset) { return ((offset - 1) >> 7) + 1; }
constexpr unsigned OffsetLow(std::size_t offset) {
  return static_cast<unsigned>((127u - ((offset - 1) & 127u)) << 1);
}

// The code of v, bit by bit from the first, in a fixed record.
constexpr std::size_t kLongestEliasCode = sizeof(std::size_t) * 8 * 2;
struct EliasCode {
  bool bits[kLongestEliasCode];
  int count;
};
EliasCode EliasCodeOf(std::size_t v, bool invertData);
