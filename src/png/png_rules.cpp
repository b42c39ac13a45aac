#include "png/png_rules.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint8_t uSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

PngResult Refuse(PngResult result, PngFault& fault, const char* reason) {
  std::snprintf(fault.reason, sizeof fault.reason, "%s", reason);
  return result;
}

PngResult CheckSignature(const std::uint8_t* bytes, std::size_t size, PngFault& fault) {
  if (size < sizeof uSignature || std::memcmp(bytes, uSignature, sizeof uSignature) != 0) {
    return Refuse(PngResult::NotPng, fault, "it is not a PNG file (no PNG signature)");
  }
  return PngResult::Done;
}

PngResult CheckSize(std::uint32_t width, std::uint32_t height, int maxWidth, int maxHeight, PngFault& fault) {
  if (width > static_cast<std::uint32_t>(maxWidth) || height > static_cast<std::uint32_t>(maxHeight)) {
    return RefuseSize(maxWidth, maxHeight, fault);
  }
  return PngResult::Done;
}

PngResult RefuseSize(int maxWidth, int maxHeight, PngFault& fault) {
  std::snprintf(fault.reason, sizeof fault.reason, "the picture is larger than the %d x %d pixels allowed",
                maxWidth, maxHeight);
  return PngResult::TooLarge;
}

bool Append(std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size) {
  try {
    bytes.insert(bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
