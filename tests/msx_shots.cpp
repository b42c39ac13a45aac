#include "msx_shots.h"

#include <map>

#include "png_decoder.h"
#include "run_zandrel.h"

namespace {

constexpr std::size_t kShotWidth = 320; // openMSX's raw screenshot: the 256 x 192 screen and its border
constexpr std::size_t kShotHeight = 240;
constexpr std::size_t kScreenX = 32;
constexpr std::size_t kScreenY = 24;
constexpr int kBorders[2] = {1, 2}; // the backdrop of each shot, which colour 0 shows

// openMSX shows level v of 0 to 7 as v * 255 / 7, rounded down, with gamma 1.
std::map<std::uint32_t, int> IndexOfColour(const Bytes& sc4) {
  std::map<std::uint32_t, int> indices;
  const auto level = [](unsigned v) { return v * 255 / 7; };
  for (std::size_t i = 0; i < 16; ++i) {
    const unsigned rb = sc4[2 * i];
    const unsigned g = sc4[2 * i + 1];
    indices[level((rb >> 4) & 7u) << 16 | level(g & 7u) << 8 | level(rb & 7u)] = static_cast<int>(i);
  }
  return indices;
}

// The colour indices of the shots openMSX took as BASE-1.png and BASE-2.png, or empty where a
// shot holds a colour of no index.
std::vector<int> ShotIndices(const Bytes& sc4, const std::string& base) {
  const std::map<std::uint32_t, int> indexOf = IndexOfColour(sc4);
  std::vector<int> shots[2];
  for (int shot = 0; shot < 2; ++shot) {
    const DecodedPng png = DecodeWithStb(ReadBytes(base + "-" + std::to_string(kBorders[shot]) + ".png"));
    if (static_cast<std::size_t>(png.width) != kShotWidth ||
        static_cast<std::size_t>(png.height) != kShotHeight) {
      ADD_FAILURE() << "shot " << shot << " is " << png.width << " x " << png.height;
      return {};
    }
    for (std::size_t y = 0; y < 192; ++y) {
      for (std::size_t x = 0; x < 256; ++x) {
        const std::uint8_t* pixel = &png.rgba[((kScreenY + y) * kShotWidth + kScreenX + x) * 4];
        const auto found =
            indexOf.find(std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2]);
        if (found == indexOf.end()) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") of shot " << shot
                        << " has a colour of no index: " << int{pixel[0]} << ", " << int{pixel[1]} << ", "
                        << int{pixel[2]};
          return {};
        }
        shots[shot].push_back(found->second);
      }
    }
  }
  // Colour 0 shows the backdrop, which differs between the shots.
  std::vector<int> indices(shots[0].size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = shots[0][i] == kBorders[0] && shots[1][i] == kBorders[1] ? 0 : shots[0][i];
    if (indices[i] != 0 && shots[1][i] != shots[0][i]) {
      ADD_FAILURE() << "pixel " << i << " shows " << shots[0][i] << " in one shot, " << shots[1][i]
                    << " in the other";
      return {};
    }
  }
  return indices;
}

// Runs openMSX under xvfb-run. Where a run ends with a failing status but without a word of
// the test's scripts (whose every failure starts "msx_"), it is run once more: with many at
// once, one has at times ended so just after its script's exit 0, its shots all taken.
RunOutcome RunEmulator(const std::vector<std::string>& args, const RunOptions& options) {
  RunOutcome run = RunZandrel(args, options);
  if (run.status == 0 || run.err.find("msx_") != std::string::npos) {
    return run;
  }
  return RunZandrel(args, options);
}

} // namespace

std::string MissingEmulator() {
  return std::string(ZANDREL_OPENMSX).empty() || std::string(ZANDREL_XVFB_RUN).empty()
             ? "openMSX or xvfb-run is missing (scripts/setup tests installs them)"
             : "";
}

// The colour indices openMSX shows for the image at `bload`, 256 x 192, or empty where a shot
// holds a colour of no index.
std::vector<int> ShownOnMsx(const std::string& bload, const Bytes& sc4, const std::string& dir,
                            const std::vector<std::string>& environment) {
  RunOptions options;
  options.executable = ZANDREL_XVFB_RUN;
  // A home of its own, so that no settings of the user's openMSX come in, and none go out.
  options.environment = {"ZANDREL_BLOAD=" + bload, "ZANDREL_SHOT=" + dir + "/shot", "ZANDREL_BORDERS=1 2",
                         "HOME=" + dir + "/home"};
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  const RunOutcome run = RunEmulator(
      {"-a", ZANDREL_OPENMSX, "-machine", "C-BIOS_MSX2", "-script", ZANDREL_MSX_SCREEN_TCL}, options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return ShotIndices(sc4, dir + "/shot");
}

std::vector<int> ShownByCartridge(const std::string& rom, const Bytes& sc4, const std::string& dir) {
  RunOptions options;
  options.executable = ZANDREL_XVFB_RUN;
  options.environment = {"ZANDREL_DUMPS=" + dir + "/dump", "ZANDREL_SHOT=" + dir + "/shot",
                         "ZANDREL_SHOT_HALTED=1", "ZANDREL_BORDERS=1 2", "HOME=" + dir + "/home"};
  const RunOutcome run = RunEmulator(
      {"-a", ZANDREL_OPENMSX, "-machine", "C-BIOS_MSX2", "-cart", rom, "-script", ZANDREL_MSX_CARTRIDGE_TCL},
      options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return ShotIndices(sc4, dir + "/shot");
}

std::vector<std::vector<int>> ShownByCartridgePages(const std::string& rom, const Bytes& sc4,
                                                    const std::string& dir, std::size_t pages) {
  RunOptions options;
  options.executable = ZANDREL_XVFB_RUN;
  options.environment = {"ZANDREL_DUMPS=" + dir + "/dump", "ZANDREL_SHOT=" + dir + "/shot",
                         "ZANDREL_SHOT_PAGES=" + std::to_string(pages), "ZANDREL_BORDERS=1 2",
                         "HOME=" + dir + "/home"};
  const RunOutcome run = RunEmulator(
      {"-a", ZANDREL_OPENMSX, "-machine", "C-BIOS_MSX2", "-cart", rom, "-script", ZANDREL_MSX_CARTRIDGE_TCL},
      options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::vector<int>> shown;
  for (std::size_t page = 1; page <= pages && run.status == 0; ++page) {
    shown.push_back(ShotIndices(sc4, dir + "/shot-" + std::to_string(page)));
  }
  return shown;
}
