#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/file_fault.h"
#include "png/png_codec.h"

// What the codec decides the same way on every system, before and around the library's calls;
// the per-system files call the library and leave the rest to these.

// What a PNG file's IHDR chunk declares.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int depth = 0;      // bits a sample
  int colourType = 0; // 3 for a palette picture
  bool interlaced = false;
  // The colour tRNS makes transparent in a grey or RGB picture, as its samples of `depth` bits:
  // grey in the first.
  bool keyed = false;
  std::uint16_t key[3] = {};
};

constexpr int kPaletteColourType = 3;

// The CRC-32 of PNG and zlib, over a chunk's type and data.
std::uint32_t Crc(const std::uint8_t* bytes, std::size_t size);

// Checks the file as a whole before any library sees it, so that every system refuses the
// same files for the same reasons, and one declaring a huge picture before any decoder takes
// memory for it (some decode all the pixels as soon as they open the file):
//   NotPng    no PNG signature;
//   Damaged   no IHDR chunk first, a chunk cut short or no IEND chunk, or a critical chunk
//             whose CRC is wrong (a bad ancillary chunk is the library's to skip); a header
//             of no PNG picture; chunks out of order; a PLTE or tRNS chunk that a decoder
//             would drop, leaving other colours; image data that inflates to more than the
//             picture's rows (a decoder would inflate it all, however much);
//   TooLarge  wider than `maxWidth` or higher than `maxHeight` pixels.
// Any other fault of the image data is left to the library, to name.
PngResult CheckPngFile(const std::uint8_t* bytes, std::size_t size, int maxWidth, int maxHeight,
                       PngHeader& header, PngFault& fault);

// Decodes a file that CheckPngFile passed, with `header` as it read it: each system's own.
PngResult DecodeCheckedPng(const std::uint8_t* bytes, std::size_t size, const PngHeader& header, int maxWidth,
                           int maxHeight, DecodedImage& image, PngFault& fault);

// Sets `fault` to `reason` and returns `result`, so a failing step reads as one return.
PngResult Refuse(PngResult result, PngFault& fault, const char* reason);

// The reasons the libraries give no words of their own for.
constexpr const char* kDamagedPixels = "its pixels are damaged";
constexpr const char* kOutOfMemory = "not enough memory for the picture";

// Resizes `items` without throwing: false where the memory cannot be had.
template <typename T> bool Resize(std::vector<T>& items, std::size_t size) {
  try {
    items.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Appends `size` bytes without throwing: false where the memory cannot be had.
bool Append(std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size);
