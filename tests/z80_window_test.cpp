// zandrel_show_window and zandrel_show_metatile_window of z80/zandrel.asm on the emulated
// MSX2: windows of levels of names and of 2 x 2 metatiles (their tables spread into pages by
// zandrel_metatile_pages), at their corners, inside and at odd cells, with interrupts on and
// off, must leave the name table holding the window's names row by row and all other video
// memory as it was.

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

// Levels of 2 x 2 metatiles, each kind of 4 tile numbers of its own, their tables spread into
// pages at D000h: 24 x 20 metatiles of 40 kinds, and 130 x 13 of all 256, whose last kind's
// names lie at the pages' last byte and whose rows reach past a column of 255 cells.
TEST_F(Z80WindowTest, PutsTheWindowOfALevelOfMetatilesIntoTheNameTable) {
  struct Level {
    int across;
    int down;
    int kinds;
    Bytes numbers;
    Bytes table;
  };
  Level levels[] = {{24, 20, 40, {}, {}}, {130, 13, 256, {}, {}}};
  std::mt19937 random(3); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same levels every run
  for (Level& level : levels) {
    level.numbers.resize(static_cast<std::size_t>(level.across) * static_cast<std::size_t>(level.down));
    for (std::uint8_t& uNumber : level.numbers) {
      uNumber = static_cast<std::uint8_t>(random() % static_cast<unsigned>(level.kinds));
    }
    level.table.resize(static_cast<std::size_t>(level.kinds) * 4);
    for (std::uint8_t& uName : level.table) {
      uName = static_cast<std::uint8_t>(random() & 0xFFu);
    }
  }
  struct Case {
    std::size_t level;
    int column;
    int row;
    bool interrupts;
  };
  const Case cases[] = {{0, 0, 0, true},    {0, 16, 16, true},  {0, 1, 1, true},   {0, 15, 3, false},
                        {0, 2, 9, true},    {1, 0, 0, false},   {1, 228, 2, true}, {1, 227, 1, true},
                        {1, 131, 0, false}, {1, 200, 1, false}};
  std::string steps;
  std::string data;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string level = "level_" + std::to_string(c.level);
    if (i == 0 || c.level != cases[i - 1].level) {
      data += DataLines(level + "_numbers", levels[c.level].numbers) +
              DataLines(level + "_table", levels[c.level].table);
      steps += CallStep("zandrel_metatile_pages", true, level + "_table", "0D000h",
                        std::to_string(levels[c.level].kinds));
    }
    steps += CallStep("zandrel_show_metatile_window", c.interrupts, level + "_numbers", "0D000h",
                      std::to_string(c.column * 256 + c.row), std::to_string(levels[c.level].across));
  }
  const CartridgeRun run = RunCartridge(steps, data, "pasmo", Path("cartridge"));
  ASSERT_EQ(run.fault, "");
  std::size_t step = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Level& level = levels[c.level];
    SCOPED_TRACE(std::to_string(level.across) + " x " + std::to_string(level.down) + " from " +
                 std::to_string(c.column) + "," + std::to_string(c.row));
    step += i == 0 || c.level != cases[i - 1].level ? 2 : 1;
    ASSERT_LT(step, run.steps.size());
    Bytes vram = run.steps[step - 1].vram;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int cellX = c.column + x;
        const int cellY = c.row + y;
        const int metatile = level.numbers[static_cast<std::size_t>(cellY / 2) *
                                               static_cast<std::size_t>(level.across) +
                                           static_cast<std::size_t>(cellX / 2)];
        const int tile = metatile * 4 + cellY % 2 * 2 + cellX % 2;
        const int name = 0x1800 + y * 32 + x;
        vram[static_cast<std::size_t>(name)] = level.table[static_cast<std::size_t>(tile)];
      }
    }
    const CartridgeStep& after = run.steps[step];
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
  EXPECT_EQ(step + 1, run.steps.size());
}

} // namespace
