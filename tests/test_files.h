#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

// The device that takes any bytes and keeps none; how a line of the programs' output ends
// (standard output and error are in text mode on Windows); and whether a directory opens
// for reading, as it does on POSIX systems and Windows refuses for lack of access.
#ifdef _WIN32
inline constexpr const char* kNullDevice = "NUL";
inline const std::string kNewline = "\r\n";
inline constexpr bool kDirectoriesOpen = false;
#else
inline constexpr const char* kNullDevice = "/dev/null";
inline const std::string kNewline = "\n";
inline constexpr bool kDirectoriesOpen = true;
#endif

// Paths here are UTF-8 on every system, as the programs take them.
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// A 4128-byte SC4 file in which the three blocks and their neighbouring bytes all differ.
Bytes SampleSc4();

// The TVK file for `sc4`, built pixel by pixel and field by field.
Bytes ExpectedTvk(const Bytes& sc4);

// The names in `dir`, sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& dir);

// A fixture with an empty directory of its own, removed with everything in it afterwards.
class FileTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};
