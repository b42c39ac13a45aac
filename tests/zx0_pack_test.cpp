#include "zx0/zx0_pack.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_files.h"
#include "zx0/zx0_unpack.h"

namespace {

constexpr Zx0Version kVersions[] = {Zx0Version::Current, Zx0Version::Classic};

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Packs and unpacks `input` in both versions, or in the current one alone: the stream must
// give the input back, in the size PackedSizeZx0 answers.
void ExpectRoundTrip(const Bytes& input, bool bothVersions = true) {
  std::size_t size = 0;
  for (const Zx0Version version : kVersions) {
    const Bytes packed = PackZx0(input.data(), input.size(), version);
    const Zx0Unpacked unpacked = UnpackZx0(packed.data(), packed.size(), version, input.size());
    ASSERT_EQ(unpacked.outcome, Zx0Outcome::Unpacked) << input.size() << " bytes";
    ASSERT_EQ(unpacked.bytes, input) << input.size() << " bytes";
    if (size != 0) {
      ASSERT_EQ(packed.size(), size);
    } else if (input.size() <= 4096) {
      ASSERT_EQ(PackedSizeZx0(input.data(), input.size()), packed.size());
    }
    size = packed.size();
    if (!bothVersions) {
      return;
    }
  }
}

TEST(Zx0Pack, PacksTheWorkedExamplesByteForByte) {
  const struct {
    std::string input;
    Zx0Version version;
    Bytes stream;
  } cases[] = {
      {"AAAA", Zx0Version::Current, {0x9D, 0x41, 0x55, 0x56}},
      {"AAAA", Zx0Version::Classic, {0x9C, 0x41, 0x00, 0x02}},
      {"ABCABCABCD", Zx0Version::Current, {0x79, 0x41, 0x42, 0x43, 0xFA, 0xB5, 0x44, 0x55, 0x58}},
      // h = 1 has no data bits to invert, so only the end mark's code of 256 differs.
      {"ABCABCABCD", Zx0Version::Classic, {0x79, 0x41, 0x42, 0x43, 0xFA, 0xB0, 0x44, 0x00, 0x08}},
  };
  for (const auto& c : cases) {
    const Bytes input = BytesOf(c.input);
    EXPECT_EQ(PackZx0(input.data(), input.size(), c.version), c.stream) << c.input;
  }
}

TEST(Zx0Pack, PacksTheExampleTablesToTheirKnownOptimalSizes) {
  const struct {
    const char* file;
    std::size_t at;
    std::size_t packed;
  } cases[] = {
      {"font.sc4", kSc4PatternsAt, 187},
      {"font.sc4", kSc4ColoursAt, 12},
      {"bricks.sc4", kSc4PatternsAt, 42},
      {"bricks.sc4", kSc4ColoursAt, 93},
  };
  for (const auto& c : cases) {
    const Bytes sc4 = ReadBytes(std::string(ZANDREL_EXAMPLES "/") + c.file);
    ASSERT_EQ(sc4.size(), kSc4Size) << c.file;
    const Bytes table(sc4.begin() + static_cast<std::ptrdiff_t>(c.at),
                      sc4.begin() + static_cast<std::ptrdiff_t>(c.at + 2048));
    for (const Zx0Version version : kVersions) {
      EXPECT_EQ(PackZx0(table.data(), table.size(), version).size(), c.packed) << c.file << " at " << c.at;
    }
    ExpectRoundTrip(table);
  }
}

// The fewest bits of any stream for `input`, found by trying every block that can come next
// in every state, apart from the packer's program: the bits each block takes are counted
// from the format as it is read, and no start, length or offset is passed over.
class EveryParse {
public:
  explicit EveryParse(const Bytes& input)
      : input_(input), memo_((input.size() + 1) * (input.size() + 1) * 2, kUnknown) {}

  std::size_t FewestBytes() { return (From(0, 1, false) + 7) / 8; }

private:
  static std::size_t Gamma(std::size_t v) {
    std::size_t bits = 1;
    for (; v > 1; v /= 2) {
      bits += 2;
    }
    return bits;
  }

  // How many bytes from `at` equal those `offset` back.
  std::size_t Match(std::size_t at, std::size_t offset) const {
    std::size_t n = 0;
    while (at + n < input_.size() && input_[at + n] == input_[at + n - offset]) {
      ++n;
    }
    return n;
  }

  // The fewest bits from `at` to the end mark, after a block of literals or of a copy; as
  // deep as the input is long.
  std::size_t From( // NOLINT(misc-no-recursion)
      std::size_t at, std::size_t last, bool afterLiterals) {
    std::size_t& known = memo_[(at * (input_.size() + 1) + last) * 2 + (afterLiterals ? 1 : 0)];
    if (known != kUnknown) {
      return known;
    }
    const std::size_t none = SIZE_MAX / 2;
    std::size_t fewest = at == input_.size() ? 1 + Gamma(256) : none;
    if (!afterLiterals) {
      for (std::size_t n = 1; at + n <= input_.size(); ++n) {
        const std::size_t indicator = at == 0 ? 0 : 1;
        fewest = std::min(fewest, indicator + Gamma(n) + 8 * n + From(at + n, last, true));
      }
    }
    if (at == 0) {
      return known = fewest;
    }
    if (afterLiterals && last <= at) {
      for (std::size_t n = 1; n <= Match(at, last); ++n) {
        fewest = std::min(fewest, 1 + Gamma(n) + From(at + n, last, false));
      }
    }
    for (std::size_t offset = 1; offset <= at && offset <= 32640; ++offset) {
      const std::size_t high = (offset - 1) / 128 + 1;
      for (std::size_t n = 2; n <= Match(at, offset); ++n) {
        // The low byte holds the first bit of the length's code.
        fewest = std::min(fewest, 1 + Gamma(high) + 8 + (Gamma(n - 1) - 1) + From(at + n, offset, false));
      }
    }
    return known = fewest;
  }

  static constexpr std::size_t kUnknown = SIZE_MAX;
  const Bytes& input_;
  std::vector<std::size_t> memo_; // by position, last offset and the last block's kind
};

void ExpectFewestBytes(const Bytes& input) {
  const Bytes packed = PackZx0(input.data(), input.size());
  ASSERT_EQ(packed.size(), EveryParse(input).FewestBytes()) << "input of " << input.size() << " bytes";
  ExpectRoundTrip(input);
}

TEST(Zx0Pack, NoStreamIsShorterForAnyShortInputOfAFewLetters) {
  // Every input of up to 12 bytes of two letters and of up to 8 of three.
  for (const auto& [letters, longest] : {std::pair<unsigned, std::size_t>{2, 12}, {3, 8}}) {
    for (std::size_t size = 1; size <= longest; ++size) {
      Bytes input(size, 0);
      for (;;) {
        ExpectFewestBytes(input);
        std::size_t i = 0;
        while (i < size && ++input[i] == letters) {
          input[i++] = 0;
        }
        if (i == size) {
          break;
        }
      }
    }
  }
}

void ExpectFewestBytesForRandomInputs(unsigned seed) {
  std::mt19937 random(seed);
  // Short ones of few and of many letters, and some long enough for offsets past 128.
  const struct {
    std::size_t sizes[2];
    unsigned letters;
    int count;
  } kinds[] = {
      {{1, 12}, 3, 300}, {{1, 12}, 256, 100}, {{13, 40}, 2, 300}, {{20, 60}, 3, 200}, {{150, 200}, 4, 5}};
  for (const auto& kind : kinds) {
    for (int i = 0; i < kind.count; ++i) {
      Bytes input(std::uniform_int_distribution<std::size_t>(kind.sizes[0], kind.sizes[1])(random));
      for (std::uint8_t& uByte : input) {
        uByte = static_cast<std::uint8_t>(random() % kind.letters);
      }
      ExpectFewestBytes(input);
    }
  }
}

TEST(Zx0Pack, NoStreamIsShorterForRandomInputs) { ExpectFewestBytesForRandomInputs(22); }

void ExpectRoundTripsOfRandomAndStructuredInputs(unsigned seed) {
  std::mt19937 random(seed);
  Bytes noise(16384);
  for (std::uint8_t& uByte : noise) {
    uByte = static_cast<std::uint8_t>(random());
  }
  // Words of a small vocabulary, as text and tables repeat themselves, at offsets far apart.
  Bytes words;
  std::vector<Bytes> vocabulary(64);
  for (Bytes& word : vocabulary) {
    word.resize(3 + random() % 6);
    for (std::uint8_t& uByte : word) {
      uByte = static_cast<std::uint8_t>(random());
    }
  }
  while (words.size() < 16384) {
    const Bytes& word = vocabulary[random() % vocabulary.size()];
    words.insert(words.end(), word.begin(), word.end());
  }
  words.resize(16384);
  // One long run, which a single offset of 1 repeats.
  const Bytes run(16384, 0xE5);
  // The run, whose every byte matches at every offset, is the slowest to pack: in the current
  // version alone, as the version changes no choice of the packer's.
  ExpectRoundTrip(noise);
  ExpectRoundTrip(words);
  ExpectRoundTrip(run, false);
  // A literal, a repeat of 16383 and the end mark: 9 + 28 + 18 bits.
  EXPECT_EQ(PackZx0(run.data(), run.size()).size(), 7u);
}

TEST(Zx0Pack, GivesBackRandomAndStructuredInputsUpTo16KiB) {
  ExpectRoundTripsOfRandomAndStructuredInputs(16);
}

TEST(Zx0Pack, HasNoStreamForNoBytes) {
  EXPECT_TRUE(PackZx0(nullptr, 0).empty());
  EXPECT_EQ(PackedSizeZx0(nullptr, 0), 0u);
}

// An input past what the parse counts in an int is refused at once, rather than packed wrong
// (or for hours).
TEST(Zx0Pack, RefusesAnInputPastItsLargest) {
  const Bytes huge(kMaxZx0Input + 1, 0xE5);
  EXPECT_TRUE(PackZx0(huge.data(), huge.size()).empty());
  EXPECT_EQ(PackedSizeZx0(huge.data(), huge.size()), 0u);
}

} // namespace
