// Deflate decoded as RFC 1951 lays it out, down to the symbols and no further: a literal counts
// one byte and a copy its length, so no window of past bytes is kept.
#include "png/png_inflate.h"

#include <array>

namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 32;
constexpr int kEndOfBlock = 256;

// Bits from the first of each byte, as deflate packs them. Past the end of the last piece it
// reads zeros and counts them, so a decode never reads out of bounds and can tell it ran out.
struct Bits {
  const StreamPieces* pieces = nullptr;
  const std::uint8_t* at = nullptr;
  const std::uint8_t* end = nullptr;
  std::uint64_t buffer = 0;
  int count = 0;
  std::size_t padding = 0; // zero bytes read past the end
};

bool NextPiece(Bits& bits) {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  while (bits.pieces->next(bits.pieces->context, data, size)) {
    if (size != 0) {
      bits.at = data;
      bits.end = data + size;
      return true;
    }
  }
  return false;
}

void Refill(Bits& bits) {
  while (bits.count <= 56) {
    std::uint64_t byte = 0;
    if (bits.at != bits.end || NextPiece(bits)) {
      byte = *bits.at++;
    } else {
      ++bits.padding;
    }
    bits.buffer |= byte << bits.count;
    bits.count += 8;
  }
}

// The buffer holds 8 bytes at most, so more padding than that means some of it was used.
bool RanOut(const Bits& bits) { return bits.padding * 8 > static_cast<std::size_t>(bits.count); }

std::uint32_t Take(Bits& bits, int n) {
  if (bits.count < n) {
    Refill(bits);
  }
  const auto value = static_cast<std::uint32_t>(bits.buffer & ((std::uint64_t{1} << n) - 1));
  bits.buffer >>= n;
  bits.count -= n;
  return value;
}

// Skips `size` bytes after the bits of the byte under way are dropped, as a stored block does.
void SkipBytes(Bits& bits, std::uint64_t size) {
  bits.buffer >>= bits.count % 8;
  bits.count -= bits.count % 8;
  while (size > 0 && bits.count >= 8) {
    (void)Take(bits, 8);
    --size;
  }
  while (size > 0) {
    if (bits.at == bits.end && !NextPiece(bits)) {
      bits.padding += 1; // beyond the end: RanOut() tells
      bits.count = 0;
      return;
    }
    const auto left = static_cast<std::uint64_t>(bits.end - bits.at);
    const std::uint64_t step = size < left ? size : left;
    bits.at += step;
    size -= step;
  }
}

// A code's symbols in the order of their codes, with a table of the codes of up to 9 bits
// looked up at once (an entry is symbol << 4 | length, 0 for none); longer ones are found a
// bit at a time. Building it costs about the same for any code, however long its codes, so
// no stream of many small blocks costs more to measure than it is long.
constexpr int kRootBits = 9;
constexpr std::size_t kRootSize = std::size_t{1} << kRootBits;

struct Huffman {
  std::array<std::uint16_t, kRootSize> root;
  std::array<std::uint16_t, kMaxCodeBits + 1> counts; // codes of each length
  std::array<std::uint16_t, kLiteralCodes> symbols;
};

std::uint32_t Reversed(std::uint32_t code, int length) {
  std::uint32_t reversed = 0;
  for (int i = 0; i < length; ++i) {
    reversed = (reversed << 1) | ((code >> i) & 1u);
  }
  return reversed;
}

// False where the lengths ask for more codes than their bits hold. A code that holds fewer
// is allowed, as deflate allows one of a single distance; its missing codes are errors when met.
bool Build(Huffman& table, const std::uint8_t* lengths, int symbols) {
  table.counts.fill(0);
  for (int i = 0; i < symbols; ++i) {
    ++table.counts[lengths[i]];
  }
  table.counts[0] = 0;
  int left = 1;
  std::uint16_t offsets[kMaxCodeBits + 1] = {};
  std::uint32_t next[kMaxCodeBits + 1] = {};
  std::uint32_t first = 0; // the first code of each length
  for (std::size_t length = 1; length <= kMaxCodeBits; ++length) {
    left = (left << 1) - table.counts[length];
    if (left < 0) {
      return false;
    }
    first = (first + table.counts[length - 1]) << 1;
    next[length] = first;
    if (length < kMaxCodeBits) {
      offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + table.counts[length]);
    }
  }
  table.root.fill(0);
  for (int symbol = 0; symbol < symbols; ++symbol) {
    const int length = lengths[symbol];
    if (length == 0) {
      continue;
    }
    table.symbols[offsets[length]++] = static_cast<std::uint16_t>(symbol);
    const std::uint32_t code = next[static_cast<std::size_t>(length)]++;
    if (length <= kRootBits) {
      const auto entry = static_cast<std::uint16_t>(symbol << 4 | length);
      for (std::size_t at = Reversed(code, length); at < kRootSize; at += std::size_t{1} << length) {
        table.root[at] = entry;
      }
    }
  }
  return true;
}

// A code longer than the table's, its bits one at a time, each code of a length in turn.
int DecodeLong(Bits& bits, const Huffman& table) {
  std::uint64_t buffer = bits.buffer;
  std::uint32_t code = 0;
  std::uint32_t first = 0;
  std::uint32_t index = 0;
  for (int length = 1; length <= kMaxCodeBits; ++length) {
    code |= static_cast<std::uint32_t>(buffer & 1u);
    buffer >>= 1;
    const std::uint32_t count = table.counts[static_cast<std::size_t>(length)];
    if (code - first < count) {
      bits.buffer = buffer;
      bits.count -= length;
      return table.symbols[index + code - first];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

// The next symbol, or -1 where its bits are no code.
int Decode(Bits& bits, const Huffman& table) {
  if (bits.count < kMaxCodeBits) {
    Refill(bits);
  }
  const std::uint16_t entry = table.root[bits.buffer & (kRootSize - 1)];
  const int length = entry & 0x0F;
  if (length == 0) {
    return DecodeLong(bits, table);
  }
  bits.buffer >>= length;
  bits.count -= length;
  return entry >> 4;
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct Count {
  std::uint64_t out = 0;
  std::uint64_t bound = 0;
};

// One block's symbols, counted; Within at its end.
InflatedSize CountSymbols(Bits& bits, const Huffman& literals, const Huffman& distances, Count& count) {
  for (;;) {
    const int symbol = Decode(bits, literals);
    if (symbol < 0 || RanOut(bits)) {
      return InflatedSize::Unreadable;
    }
    if (symbol < kEndOfBlock) {
      ++count.out;
    } else if (symbol == kEndOfBlock) {
      return InflatedSize::Within;
    } else {
      const auto code = static_cast<std::size_t>(symbol - kEndOfBlock - 1);
      if (code >= kLengthBase.size()) {
        return InflatedSize::Unreadable;
      }
      const std::uint32_t length = kLengthBase[code] + Take(bits, kLengthExtra[code]);
      const int distanceCode = Decode(bits, distances);
      if (distanceCode < 0 || static_cast<std::size_t>(distanceCode) >= kDistanceBase.size()) {
        return InflatedSize::Unreadable;
      }
      const auto at = static_cast<std::size_t>(distanceCode);
      const std::uint32_t distance = kDistanceBase[at] + Take(bits, kDistanceExtra[at]);
      if (distance > count.out) {
        return InflatedSize::Unreadable; // before the start: a zlib stream of PNG has no dictionary
      }
      count.out += length;
    }
    if (count.out > count.bound) {
      return RanOut(bits) ? InflatedSize::Unreadable : InflatedSize::Over;
    }
  }
}

struct Tables {
  Huffman literals;
  Huffman distances;
};

// Deflate's own codes, built once.
Tables FixedTables() {
  std::array<std::uint8_t, kLiteralCodes> lengths{};
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  }
  std::array<std::uint8_t, kDistanceCodes> distanceLengths{};
  distanceLengths.fill(5);
  Tables tables{};
  (void)Build(tables.literals, lengths.data(), kLiteralCodes);
  (void)Build(tables.distances, distanceLengths.data(), kDistanceCodes);
  return tables;
}

// The code lengths of a dynamic block, each run of them as its code-length code gives it.
bool ReadLengths(Bits& bits, const Huffman& lengthCode, std::uint8_t* lengths, int total) {
  int at = 0;
  while (at < total) {
    const int symbol = Decode(bits, lengthCode);
    if (symbol < 0 || RanOut(bits)) {
      return false;
    }
    if (symbol < 16) {
      lengths[at++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t value = 0;
    std::uint32_t repeat = 0;
    if (symbol == 16) {
      if (at == 0) {
        return false;
      }
      value = lengths[at - 1];
      repeat = 3 + Take(bits, 2);
    } else if (symbol == 17) {
      repeat = 3 + Take(bits, 3);
    } else {
      repeat = 11 + Take(bits, 7);
    }
    if (repeat > static_cast<std::uint32_t>(total - at)) {
      return false;
    }
    for (std::uint32_t i = 0; i < repeat; ++i) {
      lengths[at++] = value;
    }
  }
  return true;
}

bool BuildDynamic(Bits& bits, Huffman& literals, Huffman& distances) {
  static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
  const int literalCount = static_cast<int>(Take(bits, 5)) + 257;
  const int distanceCount = static_cast<int>(Take(bits, 5)) + 1;
  const std::uint32_t lengthCount = Take(bits, 4) + 4;
  if (literalCount > 286 || distanceCount > 30) {
    return false;
  }
  std::array<std::uint8_t, 19> codeLengths{};
  for (std::uint32_t i = 0; i < lengthCount; ++i) {
    codeLengths[kOrder[i]] = static_cast<std::uint8_t>(Take(bits, 3));
  }
  std::array<std::uint8_t, 286 + 30> lengths{};
  if (!Build(literals, codeLengths.data(), 19) ||
      !ReadLengths(bits, literals, lengths.data(), literalCount + distanceCount) ||
      lengths[kEndOfBlock] == 0) {
    return false;
  }
  return Build(literals, lengths.data(), literalCount) &&
         Build(distances, lengths.data() + literalCount, distanceCount);
}

bool ReadZlibHeader(Bits& bits) {
  const std::uint32_t method = Take(bits, 8);
  const std::uint32_t flags = Take(bits, 8);
  const bool deflate = (method & 0x0Fu) == 8 && (method >> 4) <= 7;
  const bool dictionary = (flags & 0x20u) != 0;
  return deflate && !dictionary && (method * 256 + flags) % 31 == 0;
}

InflatedSize CountBlocks(Bits& bits, Tables& tables, std::uint64_t bound) {
  static const Tables kFixed = FixedTables();
  Count count;
  count.bound = bound;
  bool last = false;
  while (!last) {
    last = Take(bits, 1) != 0;
    const std::uint32_t type = Take(bits, 2);
    InflatedSize result = InflatedSize::Unreadable;
    if (type == 0) {
      const std::uint32_t size = (SkipBytes(bits, 0), Take(bits, 16));
      if ((Take(bits, 16) ^ 0xFFFFu) != size) {
        return InflatedSize::Unreadable;
      }
      SkipBytes(bits, size);
      count.out += size;
      result = count.out > bound ? InflatedSize::Over : InflatedSize::Within;
    } else if (type == 1) {
      result = CountSymbols(bits, kFixed.literals, kFixed.distances, count);
    } else if (type == 2) {
      result = BuildDynamic(bits, tables.literals, tables.distances)
                   ? CountSymbols(bits, tables.literals, tables.distances, count)
                   : InflatedSize::Unreadable;
    }
    if (RanOut(bits)) {
      return InflatedSize::Unreadable;
    }
    if (result != InflatedSize::Within) {
      return result;
    }
  }
  return InflatedSize::Within;
}

} // namespace

InflatedSize MeasureInflated(const StreamPieces& pieces, std::uint64_t bound) {
  Bits bits;
  bits.pieces = &pieces;
  if (!ReadZlibHeader(bits)) {
    return InflatedSize::Unreadable;
  }
  Tables tables{};
  return CountBlocks(bits, tables, bound);
}
