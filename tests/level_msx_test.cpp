// zandrel-map's cartridge of a level bigger than a screen, played on the emulated MSX2 (openMSX
// with the C-BIOS ROMs under xvfb-run, msx_level.tcl): the cursor keys pressed and held as a
// player would, the window must move a cell a press, repeat while a key is held, stop at the
// level's edges, and show the level's names over its tiles as zandrel-map writes them apart,
// each screen pixel for pixel Tiled's own tmxrasterizer picture of that window of the level,
// and no access of video memory faster than the VDP takes.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "png/png_codec.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// The row of the keyboard matrix that holds the cursor keys, and each key's bit in it.
constexpr int kCursorRow = 8;
constexpr int kLeft = 0x10;
constexpr int kUp = 0x20;
constexpr int kDown = 0x40;
constexpr int kRight = 0x80;

// A press the cartridge sees once, and a hold long enough to reach any edge of the levels, a
// cell a frame, a window of metatiles as one of names.
constexpr double kPress = 0.05;
constexpr double kHold = 3;
// A press of the joystick, whose host keys openMSX takes at its next frame.
constexpr double kStickPress = 0.1;

// Keys pressed or held, and where the window must be then.
struct Step {
  int keys; // 0: the screen as the cartridge starts
  double seconds;
  int column;
  int row;
};

// The red, green and blue the screen shows pixel (x, y) in, from video memory and the palette
// of an SC4 file, a level of 0 to 7 as the example's pictures give it.
std::array<int, 3> ShownColour(const Bytes& vram, const Bytes& sc4, int x, int y) {
  const auto at = [](int offset) { return static_cast<std::size_t>(offset); };
  const int name = vram[at(0x1800 + y / 8 * 32 + x / 8)];
  const int row = y / 64 * 0x800 + name * 8 + y % 8;
  const int pattern = vram[at(row)];
  const int colour = vram[at(0x2000 + row)];
  const int index = ((pattern >> (7 - x % 8)) & 1) != 0 ? colour >> 4 : colour & 15;
  const int redBlue = sc4[at(index * 2)];
  const int green = sc4[at(index * 2 + 1)];
  const auto value = [](int level) { return (level * 255 + 3) / 7; };
  return {value((redBlue >> 4) & 7), value(green & 7), value(redBlue & 7)};
}

// Tiled's own picture of the map at `map`, RGBA, into `drawn`; false where tmxrasterizer is not
// installed.
bool Rasterized(const std::string& map, const std::string& png, DecodedImage& drawn) {
  // NOLINTNEXTLINE(cert-env33-c): Tiled's own program, through the shell
  if (std::system("command -v tmxrasterizer >/dev/null 2>&1") != 0) {
    return false;
  }
  const std::string draw =
      "QT_QPA_PLATFORM=offscreen tmxrasterizer '" + map + "' '" + png + "' >'" + png + ".log' 2>&1";
  EXPECT_EQ(std::system(draw.c_str()), 0) << draw; // NOLINT(cert-env33-c): as above
  const Bytes bytes = ReadBytes(png);
  PngFault fault;
  EXPECT_EQ(DecodePng(bytes.data(), bytes.size(), 4096, 4096, drawn, fault), PngResult::Done) << fault.reason;
  return !drawn.indexed && !drawn.uPixels.empty();
}

class LevelMsxTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    SKIP_OR_FAIL_WHERE_MISSING(std::string(ZANDREL_OPENMSX).empty() || std::string(ZANDREL_XVFB_RUN).empty()
                                   ? "openmsx or xvfb-run is missing (scripts/setup tests installs them)"
                                   : "");
  }

  static RunOutcome RunMap(const std::vector<std::string>& args) {
    RunOptions options;
    options.executable = ZANDREL_MAP_EXE;
    return RunZandrel(args, options);
  }

  // Plays the cartridge `rom` through `steps` and checks each screen: the window of `uNames`
  // (`width` cells across) over the tiles of `sc4` in every third, no access of video memory too
  // fast, and where `drawn` holds a picture of the level, each pixel its colour.
  // With `joystick`, the steps' keys are the directions of the joystick in port 1 instead.
  void Play(const std::string& rom, const std::vector<Step>& steps, const Bytes& uNames, int width,
            const Bytes& sc4, const DecodedImage* drawn, bool joystick = false) {
    std::string script;
    for (const Step& step : steps) {
      if (step.keys != 0 && joystick) {
        const std::pair<int, const char*> directions[] = {
            {kUp, "up"}, {kDown, "down"}, {kLeft, "left"}, {kRight, "right"}};
        std::string held;
        for (const auto& [key, direction] : directions) {
          held += (step.keys & key) != 0 ? std::string(held.empty() ? "" : " ") + direction : "";
        }
        script += "{stick {" + held + "} " + std::to_string(step.seconds) + "} ";
      } else if (step.keys != 0) {
        script += "{key " + std::to_string(kCursorRow) + " " + std::to_string(step.keys) + " " +
                  std::to_string(step.seconds) + "} ";
      }
      script += "{dump} ";
    }
    fs::create_directories(Path("home"));
    const std::string stick = joystick ? std::string("ZANDREL_XDOTOOL='") + ZANDREL_XDOTOOL + "' " : "";
    const std::string command = stick + "HOME='" + Path("home") + "' ZANDREL_DUMPS='" + Path("shown") +
                                "' ZANDREL_STEPS='" + script + "' '" + ZANDREL_XVFB_RUN + "' -a '" +
                                ZANDREL_OPENMSX + "' -machine C-BIOS_MSX2 -cart '" + rom + "' -script '" +
                                ZANDREL_MSX_LEVEL_TCL + "' >'" + Path("openmsx.log") + "' 2>&1";
    // NOLINTNEXTLINE(cert-env33-c): the test's own command, every path in it quoted
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes tooFast = ReadBytes(Path("shown-too-fast.txt"));
    EXPECT_EQ(std::string(tooFast.begin(), tooFast.end()), "0")
        << "accesses of video memory faster than the VDP takes";
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + ": the window at " + std::to_string(step.column) + "," +
                   std::to_string(step.row));
      const Bytes vram = ReadBytes(Path("shown-" + std::to_string(i) + ".vram"));
      ASSERT_EQ(vram.size(), std::size_t{16384});
      int differ = 0;
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
          const int cell = (step.row + y) * width + step.column + x;
          const int shown = 0x1800 + y * 32 + x;
          differ += vram[static_cast<std::size_t>(shown)] == uNames[static_cast<std::size_t>(cell)] ? 0 : 1;
        }
      }
      EXPECT_EQ(differ, 0) << "names of the window differ";
      if (drawn != nullptr) {
        int pixels = 0;
        for (int y = 0; y < 192; ++y) {
          for (int x = 0; x < 256; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(step.row * 8 + y) * static_cast<std::size_t>(drawn->width) +
                 static_cast<std::size_t>(step.column * 8 + x)) *
                4;
            const std::array<int, 3> want = {drawn->uPixels[at], drawn->uPixels[at + 1],
                                             drawn->uPixels[at + 2]};
            pixels += ShownColour(vram, sc4, x, y) == want ? 0 : 1;
          }
        }
        EXPECT_EQ(pixels, 0) << "pixels of the screen differ from Tiled's picture of the window";
      }
      // The level's tiles in every third, as the tiles written apart hold them.
      for (std::size_t third = 0; third < 3; ++third) {
        EXPECT_TRUE(std::equal(sc4.begin() + kSc4PatternsAt, sc4.begin() + kSc4ColoursAt,
                               vram.begin() + static_cast<std::ptrdiff_t>(third * 0x800)))
            << "the patterns of third " << third;
        EXPECT_TRUE(std::equal(sc4.begin() + kSc4ColoursAt, sc4.end(),
                               vram.begin() + static_cast<std::ptrdiff_t>(0x2000 + third * 0x800)))
            << "the colours of third " << third;
      }
    }
  }
};

TEST_F(LevelMsxTest, MovesTheWindowACellAPressAndWhileHeldToTheEdges) {
  const std::string level = std::string(ZANDREL_EXAMPLES) + "/world.tmx";
  const RunOutcome rom = RunMap({level, Path("world.rom")});
  ASSERT_EQ(rom.status, 0) << rom.err;
  const RunOutcome names = RunMap({"--tiles", Path("world.sc4"), level, Path("world.nam")});
  ASSERT_EQ(names.status, 0) << names.err;
  constexpr int kWidth = 96; // 48 x 32 tiles of 2 x 2 cells
  constexpr int kHeight = 64;
  const Bytes uNames = ReadBytes(Path("world.nam"));
  ASSERT_EQ(uNames.size(), std::size_t{kWidth} * kHeight);
  const std::vector<Step> steps = {
      {0, 0, 0, 0},
      {kRight, kPress, 1, 0},
      {kDown, kPress, 1, 1},
      {kRight, kHold, kWidth - 32, 1},
      {kUp, kHold, kWidth - 32, 0},
      {kLeft, kPress, kWidth - 33, 0},
      {kLeft | kDown, kPress, kWidth - 34, 1},
      {kDown, kHold, kWidth - 34, kHeight - 24},
      {kUp, kPress, kWidth - 34, kHeight - 25},
      {kLeft, kHold, 0, kHeight - 25},
  };
  DecodedImage drawn;
  const bool tiled = Rasterized(level, Path("tiled.png"), drawn);
  Play(Path("world.rom"), steps, uNames, kWidth, ReadBytes(Path("world.sc4")), tiled ? &drawn : nullptr);
}

// The joystick in port 1 moves the window as the cursor keys do, through the same BIOS call.
TEST_F(LevelMsxTest, MovesTheWindowWithTheJoystick) {
  SKIP_OR_FAIL_WHERE_MISSING(
      std::string(ZANDREL_XDOTOOL).empty() ? "xdotool is missing (scripts/setup tests installs it)" : "");
  const std::string level = std::string(ZANDREL_EXAMPLES) + "/world.tmx";
  const RunOutcome rom = RunMap({level, Path("world.rom")});
  ASSERT_EQ(rom.status, 0) << rom.err;
  const RunOutcome names = RunMap({"--tiles", Path("world.sc4"), level, Path("world.nam")});
  ASSERT_EQ(names.status, 0) << names.err;
  const std::vector<Step> steps = {
      {0, 0, 0, 0},
      {kRight, kStickPress, 1, 0},
      {kDown, kStickPress, 1, 1},
      {kLeft | kUp, kStickPress, 0, 0},
      {kRight | kDown, kHold, 96 - 32, 64 - 24},
  };
  Play(Path("world.rom"), steps, ReadBytes(Path("world.nam")), 96, ReadBytes(Path("world.sc4")), nullptr,
       true);
}

// The same level as 2 x 2 metatiles and their table, a quarter of the bytes, shown the same at
// odd cells too.
TEST_F(LevelMsxTest, MovesTheWindowOverALevelOfMetatiles) {
  const std::string level = std::string(ZANDREL_EXAMPLES) + "/world.tmx";
  const RunOutcome rom = RunMap({"--metatiles", "2x2", level, Path("world.rom")});
  ASSERT_EQ(rom.status, 0) << rom.err;
  const RunOutcome names = RunMap({"--tiles", Path("world.sc4"), level, Path("world.nam")});
  ASSERT_EQ(names.status, 0) << names.err;
  const std::vector<Step> steps = {
      {0, 0, 0, 0},
      {kRight, kPress, 1, 0},
      {kDown, kPress, 1, 1},
      {kRight, kHold, 96 - 32, 1},
      {kDown, kHold, 96 - 32, 64 - 24},
      {kLeft | kUp, kPress, 96 - 33, 64 - 25},
  };
  DecodedImage drawn;
  const bool tiled = Rasterized(level, Path("tiled.png"), drawn);
  Play(Path("world.rom"), steps, ReadBytes(Path("world.nam")), 96, ReadBytes(Path("world.sc4")),
       tiled ? &drawn : nullptr);
}

// Tiled's largest example, 160 x 160 cells, is more than a cartridge holds: a window of 96 x 96
// cells of it, in its own palette and at most 256 tiles, as a level of its own. Its names and
// tiles are those of Tiled's own picture of the map read the same way.
TEST_F(LevelMsxTest, ScrollsThroughAWindowOfTiledsLargestExample) {
  const std::string desert = "/usr/share/doc/tiled/examples/desert.tmx";
  DecodedImage drawn;
  if (!fs::exists(desert) || !Rasterized(desert, Path("desert.png"), drawn)) {
    GTEST_SKIP() << "Tiled and its examples are not installed (scripts/setup tests installs them)";
  }
  const std::vector<std::string> options = {"--palette", "auto",     "--max-tiles",
                                            "256",       "--window", "32,40,96x96"};
  std::vector<std::string> rom = options;
  rom.insert(rom.end(), {desert, Path("desert.rom")});
  const RunOutcome made = RunMap(rom);
  ASSERT_EQ(made.status, 0) << made.err;
  std::vector<std::string> picture = options;
  picture.insert(picture.end(), {"--tiles", Path("desert.sc4"), Path("desert.png"), Path("desert.nam")});
  const RunOutcome names = RunMap(picture);
  ASSERT_EQ(names.status, 0) << names.err;
  const std::vector<Step> steps = {
      {0, 0, 0, 0},
      {kRight, kPress, 1, 0},
      {kDown, kHold, 1, 96 - 24},
      {kRight | kUp, kPress, 2, 96 - 25},
      {kRight, kHold, 96 - 32, 96 - 25},
  };
  Play(Path("desert.rom"), steps, ReadBytes(Path("desert.nam")), 96, ReadBytes(Path("desert.sc4")), nullptr);
}

} // namespace
