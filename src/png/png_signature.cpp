#include "png/png_signature.h"

#include <cstring>

namespace {

constexpr std::uint8_t uSignature[kPngSignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

bool HasPngSignature(const std::uint8_t* bytes, std::size_t size) {
  return size >= kPngSignatureSize && std::memcmp(bytes, uSignature, kPngSignatureSize) == 0;
}
