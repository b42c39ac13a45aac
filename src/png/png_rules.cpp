#include "png/png_rules.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint8_t uSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kFrame = 12;      // a chunk's length, type and CRC
constexpr std::size_t kHeaderSize = 13; // IHDR's data

constexpr std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t crc = n;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    table[n] = crc;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = CrcTable();

// The CRC-32 of PNG and zlib, over a chunk's type and data.
std::uint32_t Crc(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc = kCrcTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Read32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

struct Chunk {
  const std::uint8_t* type; // followed by the data
  std::size_t size;         // of the data
};

bool IsNamed(const Chunk& chunk) {
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = chunk.type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return false;
    }
  }
  return true;
}

// The chunk at `at`, or Damaged where it runs past the end of the file or has a bad CRC where
// that matters; moves `at` past it.
PngResult NextChunk(const std::uint8_t* bytes, std::size_t size, std::size_t& at, Chunk& chunk,
                    PngFault& fault) {
  if (size - at < kFrame || size - at - kFrame < Read32(bytes + at)) {
    return Refuse(PngResult::Damaged, fault, kEndsEarly);
  }
  chunk = {bytes + at + 4, Read32(bytes + at)};
  at += kFrame + chunk.size;
  const bool critical = (chunk.type[0] & 0x20u) == 0; // an upper-case first letter
  if (critical && Crc(chunk.type, 4 + chunk.size) != Read32(chunk.type + 4 + chunk.size)) {
    // A type is four ASCII letters; any other bytes are not printed, as they may be anything.
    if (IsNamed(chunk)) {
      std::snprintf(fault.reason, sizeof fault.reason, "its %.4s chunk is damaged (its CRC is wrong)",
                    reinterpret_cast<const char*>(chunk.type));
    } else {
      (void)Refuse(PngResult::Damaged, fault,
                   "a chunk of it is damaged (its type is no name and its CRC is wrong)");
    }
    return PngResult::Damaged;
  }
  return PngResult::Done;
}

bool IsType(const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

PngResult CheckSize(const PngHeader& header, int maxWidth, int maxHeight, PngFault& fault) {
  if (header.width > static_cast<std::uint32_t>(maxWidth) ||
      header.height > static_cast<std::uint32_t>(maxHeight)) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "the picture is %lu x %lu pixels, more than the %d x %d allowed",
                  static_cast<unsigned long>(header.width), static_cast<unsigned long>(header.height),
                  maxWidth, maxHeight);
    return PngResult::TooLarge;
  }
  return PngResult::Done;
}

} // namespace

PngResult Refuse(PngResult result, PngFault& fault, const char* reason) {
  std::snprintf(fault.reason, sizeof fault.reason, "%s", reason);
  return result;
}

PngResult CheckPngFile(const std::uint8_t* bytes, std::size_t size, int maxWidth, int maxHeight,
                       PngHeader& header, PngFault& fault) {
  if (size < sizeof uSignature || std::memcmp(bytes, uSignature, sizeof uSignature) != 0) {
    return Refuse(PngResult::NotPng, fault, "it is not a PNG file (no PNG signature)");
  }
  std::size_t at = sizeof uSignature;
  Chunk chunk{};
  PngResult result = NextChunk(bytes, size, at, chunk, fault);
  if (result != PngResult::Done) {
    return result;
  }
  if (!IsType(chunk, "IHDR") || chunk.size != kHeaderSize) {
    return Refuse(PngResult::Damaged, fault, "it does not start with an IHDR chunk");
  }
  header = {Read32(chunk.type + 4), Read32(chunk.type + 8), chunk.type[4 + 9]};
  result = CheckSize(header, maxWidth, maxHeight, fault);
  while (result == PngResult::Done && !IsType(chunk, "IEND")) {
    result = NextChunk(bytes, size, at, chunk, fault);
  }
  return result;
}

bool Append(std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size) {
  try {
    bytes.insert(bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

PngResult DecodePng(const std::uint8_t* bytes, std::size_t size, int maxWidth, int maxHeight,
                    DecodedImage& image, PngFault& fault) {
  fault = {};
  image = {};
  PngHeader header;
  const PngResult checked = CheckPngFile(bytes, size, maxWidth, maxHeight, header, fault);
  if (checked != PngResult::Done) {
    return checked;
  }
  return DecodeCheckedPng(bytes, size, header, maxWidth, maxHeight, image, fault);
}
