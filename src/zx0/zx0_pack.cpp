#include "zx0/zx0_pack.h"

#include "zx0/elias.h"
#include "zx0/optimal_parse.h"

namespace {

// Appends data bytes and control bits; a bit byte goes in where its first bit is written.
class StreamWriter {
public:
  void Byte(std::uint8_t uByte) { stream_.push_back(uByte); }

  void Bit(bool bit) {
    if (mask_ == 0) {
      bitByte_ = stream_.size();
      stream_.push_back(0);
      mask_ = 0x80;
    }
    if (bit) {
      stream_[bitByte_] = static_cast<std::uint8_t>(stream_[bitByte_] | mask_);
    }
    mask_ >>= 1;
  }

  void Code(const EliasCode& code, int from = 0) {
    for (int i = from; i < code.count; ++i) {
      Bit(code.bits[i]);
    }
  }

  std::vector<std::uint8_t> Stream() && { return std::move(stream_); }

private:
  std::vector<std::uint8_t> stream_;
  std::size_t bitByte_ = 0;
  unsigned mask_ = 0;
};

void WriteNewOffset(StreamWriter& writer, std::size_t offset, std::size_t length, bool inverted) {
  writer.Bit(true);
  writer.Code(EliasCodeOf(OffsetHigh(offset), inverted));
  // The low byte's bit 0 carries the first bit of the length's code.
  const EliasCode lengthCode = EliasCodeOf(length - 1, false);
  writer.Byte(static_cast<std::uint8_t>(OffsetLow(offset) | (lengthCode.bits[0] ? 1u : 0u)));
  writer.Code(lengthCode, 1);
}

} // namespace

std::vector<std::uint8_t> PackZx0(const std::uint8_t* bytes, std::size_t size, Zx0Version version) {
  if (size == 0 || size > kMaxZx0Input) {
    return {};
  }
  const bool inverted = version == Zx0Version::Current;
  StreamWriter writer;
  std::size_t at = 0;
  for (const Zx0Block& block : OptimalParse(bytes, size).blocks) {
    switch (block.kind) {
    case BlockKind::Literals:
      if (at > 0) {
        writer.Bit(false);
      }
      writer.Code(EliasCodeOf(block.length, false));
      for (std::size_t i = 0; i < block.length; ++i) {
        writer.Byte(bytes[at + i]);
      }
      break;
    case BlockKind::Repeat:
      writer.Bit(false);
      writer.Code(EliasCodeOf(block.length, false));
      break;
    case BlockKind::NewOffset:
      WriteNewOffset(writer, block.offset, block.length, inverted);
      break;
    }
    at += block.length;
  }
  writer.Bit(true);
  writer.Code(EliasCodeOf(kEndMark, inverted));
  return std::move(writer).Stream();
}

std::size_t PackedSizeZx0(const std::uint8_t* bytes, std::size_t size) {
  if (size > kMaxZx0Input) {
    return 0;
  }
  return (OptimalBits(bytes, size) + 7) / 8;
}
