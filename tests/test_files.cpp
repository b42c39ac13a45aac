#include "test_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

void ExpectSameBytes(const Bytes& got, const Bytes& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << "bytes of " << what;
  int differ = 0;
  for (std::size_t at = 0; at < want.size(); ++at) {
    if (got[at] != want[at] && differ++ < 5) {
      ADD_FAILURE() << what << " at " << at << " holds " << int{got[at]} << ", not " << int{want[at]};
    }
  }
  EXPECT_EQ(differ, 0) << "bytes of " << what << " differ";
}

bool RunsInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << path;
}

void WriteSparseFile(const std::string& path, std::uint64_t size) {
  std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  out.seekp(static_cast<std::streamoff>(size - 1));
  out.put('\0');
  ASSERT_TRUE(out) << path;
}

Bytes Patterned(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  }
  return bytes;
}

Bytes SampleSc4() {
  Bytes sc4(kSc4Size);
  for (std::size_t i = 0; i < sc4.size(); ++i) {
    sc4[i] = static_cast<std::uint8_t>(i * 7 + i / 256 + 3);
  }
  return sc4;
}

static std::uint8_t MirrorPixels(std::uint8_t row) {
  std::uint8_t mirrored = 0;
  for (int pixel = 0; pixel < 8; ++pixel) {
    if ((row & (0x80 >> pixel)) != 0) {
      mirrored = static_cast<std::uint8_t>(mirrored | (1 << pixel));
    }
  }
  return mirrored;
}

Bytes ExpectedTvk(const Bytes& sc4) {
  const auto palette = sc4.begin();
  const auto patterns = palette + kSc4PatternsAt;
  const auto colours = palette + kSc4ColoursAt;
  Bytes tvk = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
  std::transform(patterns, colours, std::back_inserter(tvk), MirrorPixels);
  std::transform(colours, sc4.end(), std::back_inserter(tvk), [](std::uint8_t colour) {
    const int set = colour >> 4;
    const int clear = colour & 0x0F;
    return static_cast<std::uint8_t>(clear << 4 | set);
  });
  tvk.push_back(0x00);
  tvk.insert(tvk.end(), palette, patterns);
  tvk.insert(tvk.end(), 256, 0x00);
  return tvk;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(dir))) {
    names.push_back(entry.path().filename().u8string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void FileTest::SetUp() {
  namespace fs = std::filesystem;
  // The system's temporary directory: TMPDIR on POSIX hosts, TEMP on Windows.
  const fs::path base = fs::temp_directory_path();
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
    const fs::path dir = base / ("zandrel-test-" + std::to_string(seed()));
    std::error_code taken;
    if (fs::create_directory(dir, taken)) {
      dir_ = dir.u8string();
    }
  }
  ASSERT_FALSE(dir_.empty()) << "no test directory could be made in " << base;
  // Runs under another user must be able to reach the files.
  fs::permissions(dir_, fs::perms(0755));
}

void FileTest::TearDown() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(dir_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(dir_, ignored);
}
