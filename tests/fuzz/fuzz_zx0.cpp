// Any bytes through the ZX0 packer and unpacker: the first byte's bit 0 picks the version, the
// rest are both an input to pack and a stream to unpack. Packed, they must unpack to
// themselves in a stream of the size PackedSizeZx0 answers. Unpacked, they must either be
// refused with a reason or give at most the limit's bytes, and where they are a whole stream,
// the packer's stream of what they give must be no longer: no stream is shorter than it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zx0/zx0_pack.h"
#include "zx0/zx0_unpack.h"

namespace {

constexpr std::size_t kLimit = 1024;
// Packing takes a step for each position and offset: the output of a stream is packed again
// only up to this size, so that the fuzzer keeps its pace.
constexpr std::size_t kRepackLimit = 512;

void CheckPacked(const std::uint8_t* data, std::size_t size, Zx0Version version) {
  const std::vector<std::uint8_t> packed = PackZx0(data, size, version);
  if (packed.size() != PackedSizeZx0(data, size)) {
    std::abort();
  }
  if (size == 0) {
    return;
  }
  const Zx0Unpacked unpacked = UnpackZx0(packed.data(), packed.size(), version, size);
  if (unpacked.outcome != Zx0Outcome::Unpacked ||
      unpacked.bytes != std::vector<std::uint8_t>(data, data + size)) {
    std::abort();
  }
}

void CheckUnpacked(const std::uint8_t* data, std::size_t size, Zx0Version version) {
  const Zx0Unpacked unpacked = UnpackZx0(data, size, version, kLimit);
  if (unpacked.bytes.size() > kLimit) {
    std::abort();
  }
  if (unpacked.outcome != Zx0Outcome::Unpacked) {
    if (Zx0Reason(unpacked.outcome, kLimit).empty()) {
      std::abort();
    }
    return;
  }
  const std::vector<std::uint8_t>& output = unpacked.bytes;
  if (output.empty() ||
      (output.size() <= kRepackLimit && PackedSizeZx0(output.data(), output.size()) > size)) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Zx0Version version = (data[0] & 1u) != 0 ? Zx0Version::Classic : Zx0Version::Current;
  CheckPacked(data + 1, size - 1, version);
  CheckUnpacked(data + 1, size - 1, version);
  return 0;
}
