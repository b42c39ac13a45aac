// zandrel_show_window and zandrel_show_metatile_window of z80/zandrel.asm on the emulated
// MSX2: windows of levels of names and of 2 x 2 metatiles, at their corners, inside and at odd
// cells, with interrupts on and off, must leave the name table holding the window's names row
// by row and all other video memory as it was.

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

TEST_F(Z80WindowTest, PutsTheWindowOfALevelOfMetatilesIntoTheNameTable) {
  // 24 x 20 metatiles of 2 x 2 (48 x 40 cells) of 40 kinds, each of 4 tile numbers of its own.
  constexpr int kAcross = 24;
  constexpr int kDown = 20;
  std::mt19937 random(3); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same level every run
  Bytes numbers(std::size_t{kAcross} * kDown);
  for (std::uint8_t& uNumber : numbers) {
    uNumber = static_cast<std::uint8_t>(random() % 40);
  }
  Bytes table(std::size_t{40} * 4);
  for (std::uint8_t& uName : table) {
    uName = static_cast<std::uint8_t>(random() & 0xFFu);
  }
  struct Case {
    int column;
    int row;
    bool interrupts;
  };
  const Case cases[] = {{0, 0, true}, {16, 16, true}, {1, 1, true}, {15, 3, false}, {2, 9, true}};
  std::string steps;
  for (const Case& c : cases) {
    steps += CallStep("zandrel_show_metatile_window", c.interrupts, "numbers", "table",
                      std::to_string(c.column * 256 + c.row), std::to_string(kAcross));
  }
  const std::string data = DataLines("numbers", numbers) + DataLines("table", table);
  const CartridgeRun run = RunCartridge(steps, data, "pasmo", Path("cartridge"));
  ASSERT_EQ(run.fault, "");
  ASSERT_EQ(run.steps.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    Bytes vram = run.steps[i].vram;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int cellX = c.column + x;
        const int cellY = c.row + y;
        const int metatile =
            numbers[static_cast<std::size_t>(cellY / 2) * kAcross + static_cast<std::size_t>(cellX / 2)];
        const int tile = metatile * 4 + cellY % 2 * 2 + cellX % 2;
        const int name = 0x1800 + y * 32 + x;
        vram[static_cast<std::size_t>(name)] = table[static_cast<std::size_t>(tile)];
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
    EXPECT_EQ(after.iffAfter, after.iffBefore) << "the interrupts are not left as they were";
  }
}

} // namespace
