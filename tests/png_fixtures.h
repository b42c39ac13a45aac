#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// PNG files made and taken apart by the tests' own code, so that the codec is checked against
// no library, on any system: deflate's stored blocks only, with their own CRC-32 and Adler-32.

using PngBytes = std::vector<std::uint8_t>;

struct PngChunk {
  std::string type;
  PngBytes data;
  bool crcGood = true; // as found by ChunksOf
};

constexpr int kGrey = 0;
constexpr int kRgb = 2;
constexpr int kPalette = 3;
constexpr int kGreyAlpha = 4;
constexpr int kRgbAlpha = 6;

// The samples of every channel of pixel (x, y), each of `depth` bits.
using SampleAt = std::function<std::vector<unsigned>(int x, int y)>;

struct PngLayout {
  int width = 0;
  int height = 0;
  int depth = 8;
  int colourType = kGrey;
  bool interlaced = false;
};

PngChunk HeaderChunk(const PngLayout& layout);

// The filtered scanlines of the picture (filter None), in the passes of Adam7 where interlaced.
PngBytes Scanlines(const PngLayout& layout, const SampleAt& sample);

// `raw` as a zlib stream of stored blocks.
PngBytes ZlibStored(const PngBytes& raw);

// `raw` (not empty) as a zlib stream of stored blocks, then its last byte `copies` x 258 times
// more, in a block of one code a copy of 258 bytes: each costs two bits, so a stream of 4 MB
// inflates to 4 GiB.
PngBytes ZlibStoredThenCopies(const PngBytes& raw, std::uint64_t copies);

// `raw` as a zlib stream of `blocks` empty blocks of deflate's own codes, 10 bits each, then
// stored blocks.
PngBytes ZlibEmptyBlocksThenStored(const PngBytes& raw, std::size_t blocks);

// The signature and the chunks, each with its length and CRC.
PngBytes PngFile(const std::vector<PngChunk>& chunks);

// The chunks of a PNG file after its signature, each with whether its CRC is right; stops at
// the end or at a chunk that runs past it.
std::vector<PngChunk> ChunksOf(const PngBytes& png);

PngBytes BigEndian32(std::uint32_t value);

// Damaged and foreign files, for the refusals.

// The first `size` bytes of `png`.
PngBytes Cut(PngBytes png, std::size_t size);

// `png` with one bit of the byte at `at` flipped.
PngBytes Flipped(PngBytes png, std::size_t at);

// An RGB picture that declares `width` x `height` pixels and holds almost none, for a decoder
// that would take memory for them before it has checked the size.
PngBytes HugeFile(int width, int height);

// A picture of `layout` whose zlib stream's only block is of the reserved type 3.
PngBytes BadStreamFile(const PngLayout& layout);
