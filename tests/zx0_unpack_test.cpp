#include "zx0/zx0_unpack.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

// "ABCABCABCD" in version 2: three literals, a copy of six from 3 back, a literal, the end.
const Bytes kAbcd = {0x79, 0x41, 0x42, 0x43, 0xFA, 0xB5, 0x44, 0x55, 0x58};
const Bytes kAbcdText = {'A', 'B', 'C', 'A', 'B', 'C', 'A', 'B', 'C', 'D'};

TEST(Zx0Unpack, ReadsBothVersions) {
  const struct {
    Bytes stream;
    Zx0Version version;
    Bytes output;
  } cases[] = {
      {{0x9D, 0x41, 0x55, 0x56}, Zx0Version::Current, {'A', 'A', 'A', 'A'}},
      {{0x9C, 0x41, 0x00, 0x02}, Zx0Version::Classic, {'A', 'A', 'A', 'A'}},
      {kAbcd, Zx0Version::Current, kAbcdText},
      {{0x79, 0x41, 0x42, 0x43, 0xFA, 0xB0, 0x44, 0x00, 0x08}, Zx0Version::Classic, kAbcdText},
  };
  for (const auto& c : cases) {
    const Zx0Unpacked unpacked = UnpackZx0(c.stream.data(), c.stream.size(), c.version, 100);
    EXPECT_EQ(unpacked.outcome, Zx0Outcome::Unpacked);
    EXPECT_EQ(unpacked.bytes, c.output);
  }
}

// A stream put together by hand: control bits as text, data bytes between them, each bit
// byte placed where its first bit is needed.
class HandStream {
public:
  void Bits(const std::string& bits) {
    for (const char bit : bits) {
      if (mask_ == 0) {
        bitByte_ = bytes.size();
        bytes.push_back(0);
        mask_ = 0x80;
      }
      bytes[bitByte_] = static_cast<std::uint8_t>(bytes[bitByte_] | (bit == '1' ? mask_ : 0u));
      mask_ >>= 1;
    }
  }
  void Byte(std::uint8_t uByte) { bytes.push_back(uByte); }

  Bytes bytes;

private:
  std::size_t bitByte_ = 0;
  unsigned mask_ = 0;
};

// The interlaced Elias gamma code of v, its data bits inverted where asked.
std::string Gamma(std::size_t v, bool inverted) {
  std::string code;
  int high = 0;
  while ((v >> (high + 1)) != 0) {
    ++high;
  }
  for (int bit = high - 1; bit >= 0; --bit) {
    code += ((((v >> bit) & 1u) != 0) != inverted) ? "01" : "00";
  }
  return code + "1";
}

TEST(Zx0Unpack, ReadsACopyFromTheFarthestOffset) {
  // 32640 literals, then 40 bytes copied from 32640 back: h = 255 and a low byte of 0.
  Bytes literals(32640);
  for (std::size_t i = 0; i < literals.size(); ++i) {
    literals[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  for (const Zx0Version version : {Zx0Version::Current, Zx0Version::Classic}) {
    const bool inverted = version == Zx0Version::Current;
    HandStream stream;
    stream.Bits(Gamma(literals.size(), false));
    for (const std::uint8_t uByte : literals) {
      stream.Byte(uByte);
    }
    stream.Bits("1" + Gamma(255, inverted));
    const std::string length = Gamma(40 - 1, false);
    stream.Byte(length[0] == '1' ? 0x01 : 0x00);
    stream.Bits(length.substr(1));
    stream.Bits("1" + Gamma(256, inverted));
    Bytes expected = literals;
    expected.insert(expected.end(), literals.begin(), literals.begin() + 40);
    const Zx0Unpacked unpacked =
        UnpackZx0(stream.bytes.data(), stream.bytes.size(), version, expected.size());
    EXPECT_EQ(unpacked.outcome, Zx0Outcome::Unpacked);
    EXPECT_EQ(unpacked.bytes, expected);
  }
}

TEST(Zx0Unpack, RefusesEachDamagedStreamWithItsReason) {
  Bytes withMore = kAbcd;
  withMore.push_back(0x00);
  const struct {
    const char* what;
    Bytes stream;
    std::size_t limit;
    Zx0Outcome outcome;
    std::size_t keptBytes;
  } cases[] = {
      {"nothing", {}, 100, Zx0Outcome::EndsEarly, 0},
      {"no end mark", {0x79, 0x41, 0x42, 0x43, 0xFA, 0xB5, 0x44}, 100, Zx0Outcome::EndsEarly, 10},
      {"a literal missing", {0x79, 0x41, 0x42}, 100, Zx0Outcome::EndsEarly, 2},
      {"a byte after the end", withMore, 100, Zx0Outcome::BytesAfterEnd, 10},
      // A literal, then a new offset of 2 with one byte of output behind it.
      {"a copy before the start", {0xF5, 0x41, 0xFD, 0x55, 0x58}, 100, Zx0Outcome::CopyBeforeStart, 1},
      // A literal, then a high part of 9 bits, past the end mark's 256.
      {"a high part past any output", {0xC0, 0x41, 0x00, 0x00}, 100, Zx0Outcome::CopyBeforeStart, 1},
      {"literals past the limit", kAbcd, 2, Zx0Outcome::TooLong, 0},
      {"a copy past the limit", kAbcd, 8, Zx0Outcome::TooLong, 3},
      {"a literal past the limit", kAbcd, 9, Zx0Outcome::TooLong, 9},
      {"a repeat past the limit", {0x9D, 0x41, 0x55, 0x56}, 3, Zx0Outcome::TooLong, 1},
      // Only "more" bits: a length that would double without end.
      {"a length without end", Bytes(64, 0x00), 1000000, Zx0Outcome::TooLong, 0},
      {"a length cut short", Bytes(2, 0x00), 1000000, Zx0Outcome::EndsEarly, 0},
  };
  for (const auto& c : cases) {
    const Zx0Unpacked unpacked = UnpackZx0(c.stream.data(), c.stream.size(), Zx0Version::Current, c.limit);
    EXPECT_EQ(unpacked.outcome, c.outcome) << c.what;
    EXPECT_EQ(unpacked.bytes.size(), c.keptBytes) << c.what;
    EXPECT_LE(unpacked.bytes.size(), c.limit) << c.what;
  }
}

TEST(Zx0Unpack, FindsEveryCutOfAStreamShort) {
  for (std::size_t size = 0; size < kAbcd.size(); ++size) {
    EXPECT_EQ(UnpackZx0(kAbcd.data(), size, Zx0Version::Current, 100).outcome, Zx0Outcome::EndsEarly) << size;
  }
}

TEST(Zx0Unpack, SaysWhyAStreamWasRefused) {
  const struct {
    Zx0Outcome outcome;
    std::string reason;
  } cases[] = {
      {Zx0Outcome::Unpacked, ""},
      {Zx0Outcome::CopyBeforeStart, "a copy before the start"},
      {Zx0Outcome::EndsEarly, "the stream ends early"},
      {Zx0Outcome::BytesAfterEnd, "bytes after the end mark"},
      {Zx0Outcome::TooLong, "output above the limit of 2048 bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Zx0Reason(c.outcome, 2048), c.reason);
  }
}

} // namespace
