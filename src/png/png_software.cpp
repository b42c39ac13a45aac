#include "png/png_software.h"

#include <algorithm>
#include <cstring>

#include "png/png_rules.h"

namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kFrame = 12; // a chunk's length, type and CRC
constexpr std::size_t kHeaderChunkSize = kFrame + 13;
constexpr char kKeyword[] = "Software"; // with its NUL, which ends it in the chunk

std::uint32_t Read32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> static_cast<unsigned>(shift)));
  }
}

// The chunk's data as tEXt holds it: the keyword, a NUL, the text.
// Sized once and filled, rather than grown by an insert after the keyword, whose inlined copy
// GCC 12's optimiser takes for a read past the keyword's array.
std::vector<std::uint8_t> TextData(const char* software) {
  const std::size_t length = std::strlen(software);
  std::vector<std::uint8_t> data(sizeof kKeyword + length);
  const auto text = data.begin() + static_cast<std::ptrdiff_t>(sizeof kKeyword);
  std::copy(kKeyword, kKeyword + sizeof kKeyword, data.begin());
  std::copy(software, software + length, text);
  return data;
}

bool StartsWithHeader(const std::uint8_t* bytes, std::size_t size) {
  return HasPngSignature(bytes, size) && size >= kSignatureSize + kHeaderChunkSize &&
         Read32(bytes + kSignatureSize) == 13 && std::memcmp(bytes + kSignatureSize + 4, "IHDR", 4) == 0;
}

} // namespace

bool AddSoftwareText(std::vector<std::uint8_t>& png, const char* software) {
  if (!StartsWithHeader(png.data(), png.size())) {
    return false;
  }
  const std::vector<std::uint8_t> data = TextData(software);
  std::vector<std::uint8_t> chunk;
  Append32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
  chunk.insert(chunk.end(), data.begin(), data.end());
  Append32(chunk, Crc(chunk.data() + 4, chunk.size() - 4));
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(kSignatureSize + kHeaderChunkSize), chunk.begin(),
             chunk.end());
  return true;
}

bool HasSoftwareText(const std::uint8_t* bytes, std::size_t size, const char* software) {
  if (!HasPngSignature(bytes, size)) {
    return false;
  }
  const std::vector<std::uint8_t> want = TextData(software);
  for (std::size_t at = kSignatureSize; size - at >= kFrame && size - at - kFrame >= Read32(bytes + at);) {
    const std::size_t length = Read32(bytes + at);
    const std::uint8_t* type = bytes + at + 4;
    if (std::memcmp(type, "tEXt", 4) == 0 && length == want.size() &&
        std::memcmp(type + 4, want.data(), length) == 0 &&
        Crc(type, 4 + length) == Read32(type + 4 + length)) {
      return true;
    }
    if (std::memcmp(type, "IEND", 4) == 0) {
      return false;
    }
    at += kFrame + length;
  }
  return false;
}
