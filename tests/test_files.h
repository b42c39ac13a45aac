#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

// The device that takes any bytes and keeps none; how a line of the programs' output ends
// (standard output and error are in text mode on Windows); whether a directory opens for
// reading, as it does on POSIX systems and Windows refuses for lack of access; and whether a
// name in another letter case names the same file, as on Windows.
#ifdef _WIN32
inline constexpr const char* kNullDevice = "NUL";
inline const std::string kNewline = "\r\n";
inline constexpr bool kDirectoriesOpen = false;
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr const char* kNullDevice = "/dev/null";
inline const std::string kNewline = "\n";
inline constexpr bool kDirectoriesOpen = true;
inline constexpr bool kNamesIgnoreCase = false;
#endif

// Paths here are UTF-8 on every system, as the programs take them.
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// The formats' numbers, written here once, apart from the code's own tables: the size of each
// file and where each block starts.
inline constexpr std::size_t kSc4Size = 4128;
inline constexpr std::size_t kSc4PatternsAt = 32;
inline constexpr std::size_t kSc4ColoursAt = 2080;
inline constexpr std::size_t kTvkSize = 4392;
inline constexpr std::size_t kTvkPatternsAt = 7;
inline constexpr std::size_t kTvkColoursAt = 2055;
inline constexpr std::size_t kTvkPaletteAt = 4104;

// Makes a file of `size` bytes that takes next to no disk space: a hole and one byte at its end.
void WriteSparseFile(const std::string& path, std::uint64_t size);

// `size` bytes in which no two neighbours are alike, as an old file longer than any tile set.
Bytes Patterned(std::size_t size);

// A 4128-byte SC4 file in which the three blocks and their neighbouring bytes all differ.
Bytes SampleSc4();

// The TVK file for `sc4`, built pixel by pixel and field by field.
Bytes ExpectedTvk(const Bytes& sc4);

// Fails the test where `got` differs from `want`, naming the first five bytes that do, at their
// offsets in `what` ("video memory at 6144 holds 3, not 4"), then how many bytes of it differ.
void ExpectSameBytes(const Bytes& got, const Bytes& want, const std::string& what);

// The names in `dir`, sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& dir);

// Whether the tests run in CI (CI=true), which installs every tool they use.
bool RunsInCi();

// Where `missing` names a tool the test needs and this host lacks, skips the test saying so; in
// CI, which installs every tool, fails it instead, so that no test is skipped there for want of
// one. In a test or its fixture's SetUp, whose rest it ends.
#define SKIP_OR_FAIL_WHERE_MISSING(missing)                                                                  \
  do {                                                                                                       \
    const std::string zandrelMissing = (missing);                                                            \
    if (!zandrelMissing.empty()) {                                                                           \
      if (RunsInCi()) {                                                                                      \
        FAIL() << zandrelMissing;                                                                            \
      }                                                                                                      \
      GTEST_SKIP() << zandrelMissing;                                                                        \
    }                                                                                                        \
  } while (false)

// A fixture with an empty directory of its own, removed with everything in it afterwards.
class FileTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  const Bytes old_ = Bytes(100, 0xEE); // what an existing output holds before a run
};
