// zandrel-map on the example maps that Tiled comes with, as the Debian package installs them
// (some gzipped): every orthogonal map of a tile layer, its tiles a multiple of 8 pixels
// either way, is drawn and read in the palette it chooses and at most 256 tiles, the whole
// level one name table. Where Tiled's examples are not installed the tests are skipped;
// scripts/setup tests installs them, so CI runs them.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "run_zandrel.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = "/usr/share/doc/tiled/examples";

// A file whole, gunzipped where its name ends in .gz.
std::string TextOf(const fs::path& path) {
  std::string text;
  gzFile file = gzopen(path.string().c_str(), "rb"); // reads a file that is not gzipped as it is
  if (file == nullptr) {
    return text;
  }
  char buffer[65536];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  gzclose(file);
  return text;
}

// A number attribute of the map element, 0 where it has none.
int MapAttribute(const std::string& tmx, const std::string& name) {
  std::smatch found;
  const std::string element = tmx.substr(0, tmx.find('>', tmx.find("<map")));
  if (!std::regex_search(element, found, std::regex(" " + name + "=\"([0-9]+)\""))) {
    return 0;
  }
  return std::stoi(found[1]);
}

bool Orthogonal(const std::string& tmx) {
  const std::string element = tmx.substr(0, tmx.find('>', tmx.find("<map")));
  return element.find("orientation=\"orthogonal\"") != std::string::npos;
}

// Each map that zandrel-map reads, relative to the examples; one empty name where there are none.
std::vector<std::string> ExampleMaps() {
  std::vector<std::string> maps;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(kExamples, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() < 4 ||
        (name.substr(name.size() - 4) != ".tmx" && name.find(".tmx.gz") == std::string::npos)) {
      continue;
    }
    const std::string tmx = TextOf(entry->path());
    const int tileWidth = MapAttribute(tmx, "tilewidth");
    const int tileHeight = MapAttribute(tmx, "tileheight");
    if (Orthogonal(tmx) && tileWidth > 0 && tileWidth % 8 == 0 && tileHeight > 0 && tileHeight % 8 == 0 &&
        tmx.find("<layer") != std::string::npos) {
      maps.push_back(fs::relative(entry->path(), kExamples).generic_string());
    }
  }
  std::sort(maps.begin(), maps.end());
  if (maps.empty()) {
    maps.emplace_back();
  }
  return maps;
}

class TiledExamplesTest : public FileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TiledExamplesTest, ReadsTheWholeLevelInItsOwnPaletteAndAt256Tiles) {
  if (GetParam().empty()) {
    GTEST_SKIP() << "Tiled's examples are not installed in " << kExamples;
  }
  // The examples copied, so that a gzipped map is unpacked beside the files it names.
  fs::copy(kExamples, dir_, fs::copy_options::recursive);
  std::string map = Path(GetParam());
  const std::string tmx = TextOf(map);
  if (fs::path(map).extension() == ".gz") {
    fs::remove(map);
    map.resize(map.size() - 3);
    WriteBytes(map, Bytes(tmx.begin(), tmx.end()));
  }
  RunOptions options;
  options.executable = ZANDREL_MAP_EXE;
  const RunOutcome run = RunZandrel(
      {"--palette", "auto", "--max-tiles", "256", "--tiles", Path("level.sc4"), map, Path("level.nam")},
      options);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t across =
      static_cast<std::size_t>(MapAttribute(tmx, "width") * MapAttribute(tmx, "tilewidth") / 8);
  const std::size_t down =
      static_cast<std::size_t>(MapAttribute(tmx, "height") * MapAttribute(tmx, "tileheight") / 8);
  EXPECT_EQ(ReadBytes(Path("level.nam")).size(), across * down);
  EXPECT_EQ(ReadBytes(Path("level.sc4")).size(), kSc4Size);
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.empty() ? "none" : info.param;
  for (char& c : name) {
    c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Tiled, TiledExamplesTest, ::testing::ValuesIn(ExampleMaps()), TestName);

} // namespace
