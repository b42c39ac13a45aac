#include "png_fixtures.h"

#include <algorithm>
#include <array>

namespace {

std::uint32_t Crc32(const PngBytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

constexpr std::uint64_t kAdlerBase = 65521;

std::uint32_t Adler32(const PngBytes& bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

// The Adler-32 of bytes whose sum was `adler`, followed by `count` bytes of `value`.
std::uint32_t Adler32Repeated(std::uint32_t adler, std::uint8_t value, std::uint64_t count) {
  const std::uint64_t a = adler & 0xFFFFu;
  const std::uint64_t b = adler >> 16;
  const std::uint64_t n = count % kAdlerBase;
  // The k-th byte adds a + k * value to b, for k from 1 to count.
  const std::uint64_t triangle = count % 2 == 0 ? (count / 2 % kAdlerBase) * ((count + 1) % kAdlerBase)
                                                : (count % kAdlerBase) * ((count + 1) / 2 % kAdlerBase);
  const std::uint64_t newB = (b + n * a + (triangle % kAdlerBase) * value) % kAdlerBase;
  const std::uint64_t newA = (a + n * value) % kAdlerBase;
  return static_cast<std::uint32_t>(newB << 16 | newA);
}

// Bits from the first of each byte, as deflate packs them.
struct BitWriter {
  PngBytes bytes;
  std::uint64_t at = 0; // in bits

  void Put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++at) {
      if (at % 8 == 0) {
        bytes.push_back(0);
      }
      bytes.back() = static_cast<std::uint8_t>(bytes.back() | ((value >> i) & 1u) << (at % 8));
    }
  }
  // A Huffman code, which deflate packs from its first bit.
  void PutCode(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) {
      Put(code >> i, 1);
    }
  }
  void PutZeros(std::uint64_t count) {
    at += count;
    bytes.resize(static_cast<std::size_t>((at + 7) / 8), 0);
  }
};

void Put(PngBytes& to, const PngBytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

struct Pass {
  int x0, y0, dx, dy;
};

constexpr std::array<Pass, 7> kAdam7 = {
    {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

// The rows of the pixels from (x0, y0) every dx across and dy down; none where the pass is empty.
void PutPass(PngBytes& raw, const PngLayout& layout, const Pass& pass, const SampleAt& sample) {
  if (pass.x0 >= layout.width || pass.y0 >= layout.height) {
    return;
  }
  for (int y = pass.y0; y < layout.height; y += pass.dy) {
    raw.push_back(0); // filter None
    unsigned bits = 0;
    int used = 0;
    for (int x = pass.x0; x < layout.width; x += pass.dx) {
      for (const unsigned value : sample(x, y)) {
        if (layout.depth == 16) {
          raw.push_back(static_cast<std::uint8_t>(value >> 8));
          raw.push_back(static_cast<std::uint8_t>(value));
          continue;
        }
        bits = (bits << layout.depth) | value;
        used += layout.depth;
        if (used == 8) {
          raw.push_back(static_cast<std::uint8_t>(bits));
          bits = 0;
          used = 0;
        }
      }
    }
    if (used != 0) {
      raw.push_back(static_cast<std::uint8_t>(bits << (8 - used)));
    }
  }
}

void PutStored(PngBytes& stream, const PngBytes& raw, bool lastBlock) {
  constexpr std::size_t kBlock = 65535;
  std::size_t at = 0;
  do {
    const std::size_t size = std::min(kBlock, raw.size() - at);
    const bool last = lastBlock && at + size == raw.size();
    stream.push_back(last ? 1 : 0); // stored, and whether final
    stream.push_back(static_cast<std::uint8_t>(size));
    stream.push_back(static_cast<std::uint8_t>(size >> 8));
    stream.push_back(static_cast<std::uint8_t>(~size));
    stream.push_back(static_cast<std::uint8_t>(~size >> 8));
    stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                  raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < raw.size());
}

} // namespace

PngBytes BigEndian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

PngChunk HeaderChunk(const PngLayout& layout) {
  PngChunk chunk{"IHDR", BigEndian32(static_cast<std::uint32_t>(layout.width))};
  Put(chunk.data, BigEndian32(static_cast<std::uint32_t>(layout.height)));
  Put(chunk.data, {static_cast<std::uint8_t>(layout.depth), static_cast<std::uint8_t>(layout.colourType), 0,
                   0, static_cast<std::uint8_t>(layout.interlaced ? 1 : 0)});
  return chunk;
}

PngBytes Scanlines(const PngLayout& layout, const SampleAt& sample) {
  PngBytes raw;
  if (layout.interlaced) {
    for (const Pass& pass : kAdam7) {
      PutPass(raw, layout, pass, sample);
    }
  } else {
    PutPass(raw, layout, {0, 0, 1, 1}, sample);
  }
  return raw;
}

PngBytes ZlibStored(const PngBytes& raw) {
  PngBytes stream = {0x78, 0x01};
  PutStored(stream, raw, true);
  Put(stream, BigEndian32(Adler32(raw)));
  return stream;
}

PngBytes ZlibStoredThenCopies(const PngBytes& raw, std::uint64_t copies) {
  PngBytes stream = {0x78, 0x01};
  PutStored(stream, raw, false);
  BitWriter bits;
  bits.Put(1, 1);         // the last block
  bits.Put(2, 2);         // of codes of its own
  bits.Put(286 - 257, 5); // literal and length codes
  bits.Put(0, 5);         // one distance code
  bits.Put(18 - 4, 4);    // code-length codes
  // The lengths of the code-length codes, in deflate's order: 18 of one bit, 1 and 2 of two.
  for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1}) {
    bits.Put(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
  }
  // Their codes: 18 is 0, 1 is 10, 2 is 11. The literals and lengths: 0 and the end of the
  // block of two bits, the copy of 258 of one; one distance, 1, of one bit.
  const auto zeros = [&bits](std::uint32_t count) {
    bits.PutCode(0, 1);
    bits.Put(count - 11, 7);
  };
  bits.PutCode(3, 2); // 0: 2
  zeros(138);         // 1 to 138
  zeros(117);         // 139 to 255
  bits.PutCode(3, 2); // 256: 2
  zeros(28);          // 257 to 284
  bits.PutCode(2, 2); // 285: 1
  bits.PutCode(2, 2); // distance 0: 1
  // Each copy: 285 (0) and distance 1 (0).
  bits.PutZeros(2 * copies);
  bits.PutCode(3, 2); // the end of the block: 11
  Put(stream, bits.bytes);
  Put(stream, BigEndian32(Adler32Repeated(Adler32(raw), raw.back(), 258 * copies)));
  return stream;
}

PngBytes ZlibEmptyBlocksThenStored(const PngBytes& raw, std::size_t blocks) {
  BitWriter bits;
  bits.bytes = {0x78, 0x01};
  bits.at = 16;
  for (std::size_t i = 0; i < blocks; ++i) {
    bits.Put(0, 1);     // not the last block
    bits.Put(1, 2);     // of deflate's own codes
    bits.PutCode(0, 7); // the end of the block, 0000000
  }
  PngBytes stream = bits.bytes; // its last bits padded, as a stored block's header is
  PutStored(stream, raw, true);
  Put(stream, BigEndian32(Adler32(raw)));
  return stream;
}

PngBytes PngFile(const std::vector<PngChunk>& chunks) {
  PngBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngChunk& chunk : chunks) {
    Put(png, BigEndian32(static_cast<std::uint32_t>(chunk.data.size())));
    PngBytes typed(chunk.type.begin(), chunk.type.end());
    Put(typed, chunk.data);
    Put(png, typed);
    Put(png, BigEndian32(Crc32(typed)));
  }
  return png;
}

std::vector<PngChunk> ChunksOf(const PngBytes& png) {
  std::vector<PngChunk> chunks;
  std::size_t at = 8;
  const auto read32 = [&png](std::size_t from) {
    return (std::uint32_t{png[from]} << 24) | (std::uint32_t{png[from + 1]} << 16) |
           (std::uint32_t{png[from + 2]} << 8) | png[from + 3];
  };
  while (at + 12 <= png.size()) {
    const std::size_t size = read32(at);
    if (png.size() - at - 12 < size) {
      break;
    }
    const auto begin = png.begin() + static_cast<std::ptrdiff_t>(at + 4);
    const PngBytes typed(begin, begin + static_cast<std::ptrdiff_t>(4 + size));
    chunks.push_back({std::string(typed.begin(), typed.begin() + 4), PngBytes(typed.begin() + 4, typed.end()),
                      Crc32(typed) == read32(at + 8 + size)});
    at += 12 + size;
  }
  return chunks;
}

PngBytes Cut(PngBytes png, std::size_t size) {
  png.resize(size);
  return png;
}

PngBytes Flipped(PngBytes png, std::size_t at) {
  png[at] ^= 0x40;
  return png;
}

PngBytes HugeFile(int width, int height) {
  return PngFile({HeaderChunk({width, height, 8, kRgb, false}), {"IDAT", ZlibStored({0})}, {"IEND", {}}});
}

PngBytes BadStreamFile(const PngLayout& layout) {
  return PngFile({HeaderChunk(layout), {"IDAT", {0x78, 0x01, 0x07, 0, 0, 0, 0, 0}}, {"IEND", {}}});
}
