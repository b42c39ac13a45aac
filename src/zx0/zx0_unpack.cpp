#include "zx0/zx0_unpack.h"

#include "zx0/elias.h"

namespace {

// Reads the stream's bytes and bits in the order the packer wrote them; the first fault
// stops every later read.
class StreamReader {
public:
  StreamReader(const std::uint8_t* stream, std::size_t size) : stream_(stream), size_(size) {}

  bool Failed() const { return fault_ != Zx0Outcome::Unpacked; }
  Zx0Outcome Fault() const { return fault_; }
  void Fail(Zx0Outcome fault) {
    if (!Failed()) {
      fault_ = fault;
    }
  }
  bool AtEnd() const { return at_ == size_; }

  std::uint8_t Byte() {
    if (Failed() || at_ == size_) {
      Fail(Zx0Outcome::EndsEarly);
      return 0;
    }
    return stream_[at_++];
  }

  bool Bit() {
    if (mask_ == 0) {
      bits_ = Byte();
      mask_ = 0x80;
    }
    const bool bit = (bits_ & mask_) != 0;
    mask_ >>= 1;
    return bit && !Failed();
  }

  // An Elias code whose first bit may already have been read; a value past `cap` stops the
  // reading with `overflow`, so a run of "more" bits cannot overflow the value.
  std::size_t Elias(bool invertData, std::size_t cap, Zx0Outcome overflow, int firstBit = -1) {
    std::size_t value = 1;
    bool more = firstBit >= 0 ? firstBit == 0 : !Bit();
    while (more && !Failed()) {
      value = 2 * value + ((Bit() != invertData) ? 1u : 0u);
      if (value > cap) {
        Fail(overflow);
      }
      more = !Bit();
    }
    return value;
  }

private:
  const std::uint8_t* stream_;
  std::size_t size_;
  std::size_t at_ = 0;
  unsigned bits_ = 0;
  unsigned mask_ = 0;
  Zx0Outcome fault_ = Zx0Outcome::Unpacked;
};

class Unpacker {
public:
  Unpacker(const std::uint8_t* stream, std::size_t size, Zx0Version version, std::size_t limit)
      : reader_(stream, size), inverted_(version == Zx0Version::Current), limit_(limit) {}

  Zx0Unpacked Run() {
    enum class Next { Literals, CopyOrNew, LiteralsOrNew };
    Literals();
    Next next = Next::CopyOrNew;
    while (!reader_.Failed()) {
      const bool newOffset = reader_.Bit();
      if (reader_.Failed()) {
        break;
      }
      if (newOffset) {
        if (!NewOffset()) {
          break;
        }
        next = Next::LiteralsOrNew;
      } else if (next == Next::CopyOrNew) {
        Copy(last_, Length(-1));
        next = Next::LiteralsOrNew;
      } else {
        Literals();
        next = Next::CopyOrNew;
      }
    }
    if (!reader_.Failed() && !reader_.AtEnd()) {
      reader_.Fail(Zx0Outcome::BytesAfterEnd);
    }
    return {reader_.Fault(), std::move(output_)};
  }

private:
  std::size_t Length(int firstBit) {
    const std::size_t room = limit_ - output_.size();
    return reader_.Elias(false, room, Zx0Outcome::TooLong, firstBit);
  }

  void Literals() {
    const std::size_t length = Length(-1);
    if (length > limit_ - output_.size()) {
      reader_.Fail(Zx0Outcome::TooLong);
    }
    for (std::size_t i = 0; i < length && !reader_.Failed(); ++i) {
      const std::uint8_t uByte = reader_.Byte();
      if (!reader_.Failed()) {
        output_.push_back(uByte);
      }
    }
  }

  // False at the end mark, or on a fault.
  bool NewOffset() {
    // A high part past what any output within the limit reaches back to copies before the start.
    const std::size_t cap = kEndMark + limit_ / 128 + 1;
    const std::size_t high = reader_.Elias(inverted_, cap, Zx0Outcome::CopyBeforeStart);
    if (reader_.Failed() || high == kEndMark) {
      return false;
    }
    const std::uint8_t uLow = reader_.Byte();
    if (reader_.Failed()) {
      return false;
    }
    last_ = high * 128 - (uLow >> 1u);
    if (last_ > output_.size()) {
      reader_.Fail(Zx0Outcome::CopyBeforeStart);
      return false;
    }
    Copy(last_, Length(static_cast<int>(uLow & 1u)) + 1);
    return !reader_.Failed();
  }

  void Copy(std::size_t offset, std::size_t length) {
    if (reader_.Failed()) {
      return;
    }
    if (offset > output_.size()) {
      reader_.Fail(Zx0Outcome::CopyBeforeStart);
    } else if (length > limit_ - output_.size()) {
      reader_.Fail(Zx0Outcome::TooLong);
    } else {
      for (std::size_t i = 0; i < length; ++i) {
        output_.push_back(output_[output_.size() - offset]);
      }
    }
  }

  StreamReader reader_;
  bool inverted_;
  std::size_t limit_;
  std::size_t last_ = 1;
  std::vector<std::uint8_t> output_;
};

} // namespace

Zx0Unpacked UnpackZx0(const std::uint8_t* stream, std::size_t size, Zx0Version version, std::size_t limit) {
  return Unpacker(stream, size, version, limit).Run();
}

std::string Zx0Reason(Zx0Outcome outcome, std::size_t limit) {
  switch (outcome) {
  case Zx0Outcome::Unpacked:
    return "";
  case Zx0Outcome::CopyBeforeStart:
    return "a copy before the start";
  case Zx0Outcome::EndsEarly:
    return "the stream ends early";
  case Zx0Outcome::BytesAfterEnd:
    return "bytes after the end mark";
  case Zx0Outcome::TooLong:
    return "output above the limit of " + std::to_string(limit) + " bytes";
  }
  return "";
}
