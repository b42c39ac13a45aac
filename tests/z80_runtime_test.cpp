// z80/zandrel.asm on the emulated MSX2: test cartridges call each routine and the emulator's
// video memory, palette and VDP registers must hold exactly what the call should leave, and
// nothing else may change; with interrupts on and off, which each routine must leave as it
// found them. The unpackers run on both stream versions, from ROM and from RAM, on tables of
// the examples, a run of one byte, offsets of several KiB, literals only, one byte, and short
// repeats near and far, to destinations across 0000h-3FFFh.

#include <cstdlib>
#include <random>

#include "test_files.h"
#include "z80_cartridge.h"
#include "zx0/zx0_pack.h"

namespace {

// Bytes the step writes to video memory at `at`.
struct Written {
  std::size_t at;
  Bytes bytes;
};

// What a step must leave: the writes into the video memory the step before left, and where
// given, the palette and registers.
struct Expected {
  std::string what;
  std::vector<Written> writes;
  Bytes palette;                              // empty: as before
  std::vector<std::pair<int, int>> registers; // register, value
  bool cartridge = false;                     // the cartridge's 16 KiB written at 0000h
};

Bytes Random(std::size_t size, unsigned seed, unsigned values = 256) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& uByte : bytes) {
    uByte = static_cast<std::uint8_t>(random() % values);
  }
  return bytes;
}

Bytes Part(const Bytes& bytes, std::size_t at, std::size_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
          bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

std::string Address(std::size_t address) { return std::to_string(address); }

class Z80RuntimeTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    const std::string missing = MissingCartridgeTool();
    if (!missing.empty()) {
      // CI installs them, so there the test never skips.
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") {
        FAIL() << missing;
      }
      GTEST_SKIP() << missing;
    }
  }

  // Runs the steps and checks each against what it must leave, from the state of step 0.
  void Check(const std::string& steps, const std::string& data, const std::vector<Expected>& expected,
             const std::string& assembler = "pasmo") {
    const CartridgeRun run = RunCartridge(steps, data, assembler, Path("cartridge"));
    ASSERT_EQ(run.fault, "");
    ASSERT_EQ(run.steps.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].what);
      const CartridgeStep& before = run.steps[i];
      const CartridgeStep& after = run.steps[i + 1];
      Bytes vram = before.vram;
      if (expected[i].cartridge) {
        vram = ReadBytes(Path("cartridge/test.rom"));
      }
      for (const Written& write : expected[i].writes) {
        std::copy(write.bytes.begin(), write.bytes.end(),
                  vram.begin() + static_cast<std::ptrdiff_t>(write.at));
      }
      int differ = 0;
      for (std::size_t at = 0; at < vram.size(); ++at) {
        if (after.vram[at] != vram[at] && differ++ < 5) {
          ADD_FAILURE() << "video memory at " << at << " holds " << int{after.vram[at]} << ", not "
                        << int{vram[at]};
        }
      }
      EXPECT_EQ(differ, 0) << "bytes of video memory differ";
      EXPECT_EQ(after.palette, expected[i].palette.empty() ? before.palette : expected[i].palette);
      for (const auto& [reg, value] : expected[i].registers) {
        EXPECT_EQ(after.registers[static_cast<std::size_t>(reg)], value) << "register " << reg;
      }
      EXPECT_EQ(after.iffAfter, after.iffBefore) << "the interrupts are not left as they were";
    }
  }
};

// One case of an unpacker: the bytes, where they go, with interrupts on or off, and whether
// the stream is first copied into RAM and read from there.
struct UnpackCase {
  const char* what;
  Bytes bytes;
  std::size_t at;
  bool interrupts;
  bool fromRam;
};

std::vector<UnpackCase> UnpackCases() {
  const Bytes font = ReadBytes(ZANDREL_EXAMPLES "/font.sc4");
  const Bytes bricks = ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  const Bytes far = Random(2600, 7);
  const Bytes middle = Random(700, 8);
  Bytes offsets = far;
  offsets.insert(offsets.end(), middle.begin(), middle.end());
  offsets.insert(offsets.end(), far.begin(), far.end());             // 3300 back
  offsets.insert(offsets.end(), middle.begin(), middle.end() - 100); // 2600 back
  return {
      {"the font's patterns", Part(font, kSc4PatternsAt, 2048), 0x0000, true, false},
      {"the font's colours", Part(font, kSc4ColoursAt, 2048), 0x2000, false, false},
      {"the bricks' patterns", Part(bricks, kSc4PatternsAt, 2048), 0x0800, true, false},
      {"the bricks' colours", Part(bricks, kSc4ColoursAt, 2048), 0x2801, true, false},
      {"a 4 KiB run of one byte", Bytes(4096, 0xA5), 0x3000, true, false},
      {"offsets of several KiB", offsets, 0x0033, true, false},
      {"one byte, at the last address", Bytes{0x5C}, 0x3FFF, true, false},
      {"literals only", Random(2048, 9), 0x1234, false, false},
      {"short repeats near and far", Random(3000, 10, 3), 0x2C00, true, false},
      {"the font's patterns from RAM", Part(font, kSc4PatternsAt, 2048), 0x1800, true, true},
  };
}

TEST_F(Z80RuntimeTest, UnpacksBothStreamVersionsIntoVideoMemory) {
  const std::pair<Zx0Version, const char*> versions[] = {{Zx0Version::Current, "zandrel_zx0_vram"},
                                                         {Zx0Version::Classic, "zandrel_zx0_classic_vram"}};
  for (const auto& [version, routine] : versions) {
    SCOPED_TRACE(routine);
    std::string steps;
    std::string data;
    std::vector<Expected> expected;
    int n = 0;
    for (const UnpackCase& unpack : UnpackCases()) {
      const Bytes stream = PackZx0(unpack.bytes.data(), unpack.bytes.size(), version);
      const std::string label = "stream_" + std::to_string(n++);
      data += DataLines(label, stream);
      std::string source = label;
      if (unpack.fromRam) {
        steps += "        ld hl," + label + "\n        ld de,0C100h\n        ld bc," +
                 std::to_string(stream.size()) + "\n        ldir\n";
        source = "0C100h";
      }
      steps += CallStep(routine, unpack.interrupts, source, Address(unpack.at), "");
      expected.push_back({unpack.what, {{unpack.at, unpack.bytes}}, {}, {}, false});
    }
    // pasmo's cartridge and z80asm's, which must be the same bytes.
    for (const char* assembler : {"pasmo", "z80asm"}) {
      SCOPED_TRACE(assembler);
      Check(steps, data, expected, assembler);
    }
  }
}

// The palette as the VDP holds it: three bits a level.
Bytes Held(Bytes palette) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = static_cast<std::uint8_t>(palette[i] & (i % 2 == 0 ? 0x77u : 0x07u));
  }
  return palette;
}

// The tile set on the screen: patterns and colours in each third, names 0-255 in each, the
// first sprite's Y 216, and the palette where SCREEN 4 keeps it.
std::vector<Written> TileSetShown(const Bytes& patterns, const Bytes& colours, const Bytes& palette) {
  std::vector<Written> writes;
  Bytes names;
  for (std::size_t third = 0; third < 3; ++third) {
    writes.push_back({0x0000 + 0x0800 * third, patterns});
    writes.push_back({0x2000 + 0x0800 * third, colours});
    for (int name = 0; name < 256; ++name) {
      names.push_back(static_cast<std::uint8_t>(name));
    }
  }
  writes.push_back({0x1800, names});
  writes.push_back({0x1E00, {216}});
  writes.push_back({0x1B80, palette});
  return writes;
}

TEST_F(Z80RuntimeTest, WritesVideoMemoryThePaletteAndScreenFour) {
  const Bytes font = ReadBytes(ZANDREL_EXAMPLES "/font.sc4");
  const Bytes bricks = ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  const Bytes random = Random(3000, 11);
  const Bytes palette = Random(32, 12);
  const Bytes brickPatterns = Part(bricks, kSc4PatternsAt, 2048);
  const Bytes brickColours = Part(bricks, kSc4ColoursAt, 2048);
  const std::string data = DataLines("random", random) + DataLines("palette", palette) +
                           DataLines("font", Part(font, 0, kSc4Size)) +
                           DataLines("bricks_palette", PackZx0(bricks.data(), 32)) +
                           DataLines("brick_patterns", PackZx0(brickPatterns.data(), brickPatterns.size())) +
                           DataLines("brick_colours", PackZx0(brickColours.data(), brickColours.size()));
  const std::string steps =
      CallStep("zandrel_vram_write", true, "random", "0123h", "3000") +
      CallStep("zandrel_vram_write", false, "random+2999", "3FFFh", "1") +
      CallStep("zandrel_vram_write", true, "4000h", "0", "16384") +
      CallStep("zandrel_palette", true, "palette", "", "") + CallStep("zandrel_screen4", false, "", "", "") +
      CallStep("zandrel_show_tiles", true, "font+32", "font+2080", "font", "0") +
      CallStep("zandrel_show_tiles", false, "brick_patterns", "brick_colours", "bricks_palette", "1");
  const std::vector<std::pair<int, int>> screen4 = {{0, 0x04}, {1, 0x60},  {2, 0x06},  {3, 0xFF},
                                                    {4, 0x03}, {5, 0x3F},  {6, 0x07},  {8, 0x08},
                                                    {9, 0x00}, {10, 0x00}, {11, 0x00}, {14, 0x00}};
  const std::vector<Expected> expected = {
      {"3000 bytes", {{0x0123, random}}, {}, {}, false},
      {"one byte, at the last address", {{0x3FFF, {random[2999]}}}, {}, {}, false},
      {"16 KiB: the cartridge itself", {}, {}, {}, true},
      {"the palette", {}, Held(palette), {}, false},
      {"screen 4", {{0x1E00, {216}}}, {}, screen4, false},
      {"the font's tiles",
       TileSetShown(Part(font, kSc4PatternsAt, 2048), Part(font, kSc4ColoursAt, 2048), Part(font, 0, 32)),
       Held(Part(font, 0, 32)), screen4, false},
      {"the bricks' tiles packed", TileSetShown(brickPatterns, brickColours, Part(bricks, 0, 32)),
       Held(Part(bricks, 0, 32)), screen4, false},
  };
  Check(steps, data, expected);
}

} // namespace
