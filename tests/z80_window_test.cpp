// zandrel_show_window and zandrel_show_metatile_window of z80/zandrel.asm on the emulated
// MSX2: windows of levels of names and of 2 x 2 metatiles (their tables spread into pages by
// zandrel_metatile_pages), at their corners, inside and at odd cells, with interrupts on and
// off, must leave the name table holding the window's names row by row and all other video
// memory as it was; and the C functions of z80/zandrel.s for them, as an SDCC program calls them.

#include <cstdlib>
#include <random>

#include "run_zandrel.h"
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
    SKIP_OR_FAIL_WHERE_MISSING(MissingCartridgeTool());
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

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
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
      ExpectSameBytes(after.vram, vram, "video memory");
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
  const Case cases[] = {{0, 0, 0, true},    {0, 16, 16, true}, {0, 1, 1, true},   {0, 15, 3, false},
                        {0, 2, 9, true},    {1, 0, 0, false},  {1, 228, 2, true}, {1, 227, 1, true},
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
        const int metatile =
            level.numbers[static_cast<std::size_t>(cellY / 2) * static_cast<std::size_t>(level.across) +
                          static_cast<std::size_t>(cellX / 2)];
        const int tile = metatile * 4 + cellY % 2 * 2 + cellX % 2;
        const int name = 0x1800 + y * 32 + x;
        vram[static_cast<std::size_t>(name)] = level.table[static_cast<std::size_t>(tile)];
      }
    }
    const CartridgeStep& after = run.steps[step];
    ExpectSameBytes(after.vram, vram, "video memory");
    EXPECT_EQ(after.iffAfter, after.iffBefore) << "the interrupts are not left as they were";
  }
  EXPECT_EQ(step + 1, run.steps.size());
}

// The C functions of z80/zandrel.s, called by an SDCC program with a start-up of its own
// (msx_rom_crt0.s) that marks each call as the test cartridges do: the arguments in their
// registers and on the stack, which each function removes, and the same names shown.
TEST_F(Z80WindowTest, PutsTheWindowsFromACProgram) {
  for (const char* tool : {ZANDREL_SDCC, ZANDREL_SDASZ80, ZANDREL_SDLDZ80, ZANDREL_MAKEBIN}) {
    SKIP_OR_FAIL_WHERE_MISSING(std::string(tool).empty() ? "sdcc is missing (scripts/setup tests installs it)"
                                                         : "");
  }
  const Bytes names = Level(40, 30, 7);
  const Bytes numbers = Level(24, 20, 8);
  const Bytes table = Level(256, 4, 9);
  const auto array = [](const char* name, const Bytes& bytes) {
    std::string text = "const unsigned char " + std::string(name) + "[] = {";
    for (const std::uint8_t uByte : bytes) {
      text += std::to_string(uByte) + ",";
    }
    return text + "};\n";
  };
  WriteText(Path("level.c"), array("names", names) + array("numbers", numbers) + array("table", table));
  // A window of names, then the pages, and windows of metatiles at odd and even cells, the
  // interrupts on for the last, in a function of their own, which goes on to the end mark only
  // where the calls left the stack as they found it. The marks are stores in assembler: SDCC takes HL as
  // still holding the last mark's address for the next volatile store.
  WriteText(Path("main.c"), "#include \"zandrel.h\"\n"
                            "extern const unsigned char names[], numbers[], table[];\n"
                            "__at(0xD000) unsigned char pages[1024];\n"
                            "#define MARK(at) __asm__(\"ld (\" #at \"),a\")\n"
                            "unsigned int first, last;\n"
                            "void windows(void) {\n"
                            "  __asm__(\"ld (_first),sp\");\n"
                            "  MARK(0xC000);\n  zandrel_show_window(names, 40, 7, 5);\n  MARK(0xC001);\n"
                            "  MARK(0xC000);\n  zandrel_metatile_pages(table, pages, 256);\n  MARK(0xC001);\n"
                            "  MARK(0xC000);\n  zandrel_show_metatile_window(numbers, pages, 24, 15, 3);\n"
                            "  MARK(0xC001);\n"
                            "  __asm__(\"ei\");\n"
                            "  MARK(0xC000);\n  zandrel_show_metatile_window(numbers, pages, 24, 16, 16);\n"
                            "  MARK(0xC001);\n"
                            "  __asm__(\"ld (_last),sp\");\n"
                            "  while (first != last) {\n"
                            "  }\n"
                            "}\n"
                            "void main(void) {\n"
                            "  zandrel_screen4(0);\n"
                            "  MARK(0xC000);\n  MARK(0xC001);\n"
                            "  windows();\n"
                            "  MARK(0xC002);\n"
                            "}\n");
  const std::string z80 = ZANDREL_SOURCE_DIR "/z80";
  const auto build = [](const char* tool, const std::vector<std::string>& args) {
    RunOptions options;
    options.executable = tool;
    const RunOutcome run = RunZandrel(args, options);
    EXPECT_EQ(run.status, 0) << tool << ": " << run.out << run.err;
    EXPECT_EQ(run.out + run.err, "") << tool << " warns";
  };
  build(ZANDREL_SDASZ80, {"-o", Path("crt0.rel"), ZANDREL_SOURCE_DIR "/tests/msx_rom_crt0.s"});
  build(ZANDREL_SDASZ80, {"-o", Path("zandrel.rel"), z80 + "/zandrel.s"});
  build(ZANDREL_SDCC, {"-mz80", "-I" + z80, "-c", Path("main.c"), "-o", Path("main.rel")});
  build(ZANDREL_SDCC, {"-mz80", "-c", Path("level.c"), "-o", Path("level.rel")});
  build(ZANDREL_SDLDZ80, {"-n", "-w", "-i", "-b", "_CODE=0x4000", "-b", "_DATA=0xC100", Path("program.ihx"),
                          Path("crt0.rel"), Path("main.rel"), Path("level.rel"), Path("zandrel.rel")});
  build(ZANDREL_MAKEBIN, {"-s", "65536", Path("program.ihx"), Path("program.bin")});
  ASSERT_FALSE(HasFailure());
  const Bytes memory = ReadBytes(Path("program.bin"));
  ASSERT_EQ(memory.size(), std::size_t{65536});
  WriteBytes(Path("program.rom"), Bytes(memory.begin() + 0x4000, memory.begin() + 0x8000));
  const CartridgeRun run = RunRom(Path("program.rom"), Path("run"));
  ASSERT_EQ(run.fault, "");
  ASSERT_EQ(run.steps.size(), 5U);
  // Each window's name at cell (x, y) of the screen, from cell (column, row) on.
  struct Shown {
    std::size_t step;
    int column;
    int row;
    bool metatiles;
  };
  const auto index = [](int offset) { return static_cast<std::size_t>(offset); };
  for (const Shown& shown : {Shown{1, 7, 5, false}, Shown{3, 15, 3, true}, Shown{4, 16, 16, true}}) {
    SCOPED_TRACE("step " + std::to_string(shown.step));
    Bytes vram = run.steps[shown.step - 1].vram;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int cellX = shown.column + x;
        const int cellY = shown.row + y;
        std::uint8_t& uName = vram[index(0x1800 + y * 32 + x)];
        if (!shown.metatiles) {
          uName = names[index(cellY * 40 + cellX)];
          continue;
        }
        const int metatile = numbers[index(cellY / 2 * 24 + cellX / 2)];
        uName = table[index(metatile * 4 + cellY % 2 * 2 + cellX % 2)];
      }
    }
    EXPECT_TRUE(run.steps[shown.step].vram == vram) << "video memory differs from the window's";
  }
  EXPECT_TRUE(run.steps[2].vram == run.steps[1].vram) << "zandrel_metatile_pages wrote video memory";
}

} // namespace
