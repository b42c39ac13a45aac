// zandrel_show_window of z80/zandrel.asm on the emulated MSX2: windows of levels of names, at
// their corners and inside, with interrupts on and off, must leave the name table holding the
// window's names row by row and all other video memory as it was.

#include <cstdlib>
#include <random>

#include "test_files.h"
#include "z80_cartridge.h"

namespace {

class Z80WindowTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    const std::string missing = MissingCartridgeTool();
    if (!missing.empty()) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") {
        FAIL() << missing;
      }
      GTEST_SKIP() << missing;
    }
  }
};

// A level of `width` x `height` names, none alike its neighbours.
Bytes Level(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Bytes names(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::uint8_t& uName : names) {
    uName = static_cast<std::uint8_t>(random() & 0xFFu);
  }
  return names;
}

TEST_F(Z80WindowTest, PutsTheWindowOfALevelIntoTheNameTable) {
  struct Case {
    int width;
    int height;
    int column;
    int row;
    bool interrupts;
  };
  const Case cases[] = {
      {40, 30, 0, 0, true},  {40, 30, 8, 6, true},    {40, 30, 3, 5, false},
      {32, 24, 0, 0, false}, {160, 24, 128, 0, true}, {33, 60, 1, 36, true},
  };
  // One level of each size, in the 16 KiB of the cartridge.
  std::string steps;
  std::string data;
  std::vector<Bytes> levels;
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (i == 0 || c.width != cases[i - 1].width || c.height != cases[i - 1].height) {
      levels.push_back(Level(c.width, c.height, static_cast<unsigned>(i + 1)));
      labels.push_back("level_" + std::to_string(i));
      data += DataLines(labels.back(), levels.back());
    } else {
      levels.push_back(levels.back());
      labels.push_back(labels.back());
    }
    steps += CallStep("zandrel_show_window", c.interrupts, labels.back(), std::to_string(c.width),
                      std::to_string(c.column * 256 + c.row));
  }
  for (const char* assembler : {"pasmo", "z80asm"}) {
    SCOPED_TRACE(assembler);
    const CartridgeRun run =
        RunCartridge(steps, data, assembler, Path(std::string("cartridge-") + assembler));
    ASSERT_EQ(run.fault, "");
    ASSERT_EQ(run.steps.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " from " +
                   std::to_string(c.column) + "," + std::to_string(c.row));
      Bytes vram = run.steps[i].vram;
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
          const int name = 0x1800 + y * 32 + x;
          vram[static_cast<std::size_t>(name)] =
              levels[i][static_cast<std::size_t>(c.row + y) * static_cast<std::size_t>(c.width) +
                        static_cast<std::size_t>(c.column + x)];
        }
      }
      const CartridgeStep& after = run.steps[i + 1];
      int differ = 0;
      for (std::size_t at = 0; at < vram.size(); ++at) {
        if (after.vram[at] != vram[at] && differ++ < 5) {
          ADD_FAILURE() << "video memory at " << at << " holds " << int{after.vram[at]} << ", not "
                        << int{vram[at]};
        }
      }
      EXPECT_EQ(differ, 0) << "bytes of video memory differ";
      EXPECT_EQ(after.palette, run.steps[i].palette);
      EXPECT_EQ(after.iffAfter, after.iffBefore) << "the interrupts are not left as they were";
    }
  }
}

} // namespace
