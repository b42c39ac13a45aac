// z80/zandrel.asm on the emulated MSX2: test cartridges call each routine and the emulator's
// video memory, palette and VDP registers must hold exactly what the call should leave, and
// nothing else may change; with interrupts on and off, which each routine must leave as it
// found them. The unpackers run on both stream versions, from ROM and from RAM, on tables of
// the examples, a run of one byte, offsets of several KiB, literals only, one byte, and short
// repeats near and far, to destinations across 0000h-3FFFh.

#include <cstdlib>
#include <filesystem>
#include <random>

#include "test_files.h"
#include "z80_cartridge.h"
#include "zx0/zx0_pack.h"

namespace {

// The bytes of stack the routines' comments give: every routine, and zandrel_show_tiles of
// packed tables, which calls the unpacker.
constexpr int kRoutineStack = 88;
constexpr int kShowTilesStack = 104;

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

std::string ReadText(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

class Z80RuntimeTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    SKIP_OR_FAIL_WHERE_MISSING(MissingCartridgeTool());
  }

  // Runs the steps and checks each against what it must leave, from the state of step 0.
  void Check(const std::string& steps, const std::string& data, const std::vector<Expected>& expected,
             const std::string& assembler = "pasmo", const std::string& runtime = "") {
    const CartridgeRun run = RunCartridge(steps, data, assembler, Path("cartridge"), runtime);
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
      ExpectSameBytes(after.vram, vram, "video memory");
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
      {"a run whose copy is 256 bytes, a multiple of 16", Bytes(257, 0x3C), 0x2000, false, false},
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

// The unpackers into RAM, from ROM like the rest: each case unpacked at C200h and copied on
// into video memory, where the test sees it.
TEST_F(Z80RuntimeTest, UnpacksBothStreamVersionsIntoRam) {
  const std::pair<Zx0Version, const char*> versions[] = {{Zx0Version::Current, "zandrel_zx0_ram"},
                                                         {Zx0Version::Classic, "zandrel_zx0_classic_ram"}};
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
        steps += "        ld hl," + label + "\n        ld de,0E800h\n        ld bc," +
                 std::to_string(stream.size()) + "\n        ldir\n";
        source = "0E800h";
      }
      steps += CallStep(routine, unpack.interrupts, source, "0C200h", "");
      steps +=
          CallStep("zandrel_vram_write", true, "0C200h", Address(unpack.at), Address(unpack.bytes.size()));
      expected.push_back({std::string(unpack.what) + ", unpacked", {}, {}, {}, false});
      expected.push_back({unpack.what, {{unpack.at, unpack.bytes}}, {}, {}, false});
    }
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
      CallStep("zandrel_palette", true, "palette", "", "") +
      CallStep("zandrel_screen4", false, "", "", "", "0") +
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

// A step that calls `call` with interrupts off and writes the bytes of stack it took, its
// return address included, into video memory at 3FFFh, where the test reads them: the 256
// bytes below SP are filled with A5h before the call, and the deepest one changed is found
// after it (register 14 set to 0 first, as a write that ended at 3FFFh left it 1).
std::string StackStep(const std::string& id, const std::string& call, const std::string& hl,
                      const std::string& de, const std::string& bc, const std::string& a = "") {
  const std::string fill = "        ld hl,0\n        add hl,sp\n        dec h\n        ld b,0\nfill_" + id +
                           ":\n        ld (hl),0A5h\n        inc hl\n        djnz fill_" + id + "\n";
  const std::string measure =
      "        ld hl,0\n        add hl,sp\n        dec h\n        ld c,0\nscan_" + id +
      ":\n        ld a,(hl)\n        cp 0A5h\n        jr nz,found_" + id +
      "\n        inc hl\n        inc c\n        jr nz,scan_" + id + "\nfound_" + id +
      ":\n        xor a\n        sub c\n        ld b,a\n        ld a,(0007h)\n"
      "        inc a\n        ld c,a\n        xor a\n        out (c),a\n        ld a,8Eh\n"
      "        out (c),a\n        ld a,0FFh\n        out (c),a\n"
      "        ld a,7Fh\n        out (c),a\n        dec c\n        nop\n"
      "        out (c),b\n";
  std::string step = CallStep(call, false, hl, de, bc, a);
  const std::string end = "        ld (0C001h),a\n";
  step.insert(step.size() - end.size(), measure);
  return fill + step;
}

// No routine takes more of the stack than its comment says: the unpackers on every case of
// both stream versions, the tile set shown from packed tables through them, and the rest.
struct StackCall {
  std::string what;
  std::string step;
  int most; // bytes of stack
};

class Z80StackTest : public Z80RuntimeTest {
protected:
  // Runs the calls in one cartridge of `data`.
  void ExpectAtMost(const std::vector<StackCall>& calls, const std::string& data) {
    std::string steps;
    for (const StackCall& call : calls) {
      steps += call.step;
    }
    const CartridgeRun run = RunCartridge(steps, data, "pasmo", Path("cartridge"));
    ASSERT_EQ(run.fault, "");
    ASSERT_EQ(run.steps.size(), calls.size() + 1);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const int taken = run.steps[i + 1].vram[0x3FFF];
      EXPECT_GT(taken, 0) << calls[i].what << ": no stack measured";
      EXPECT_LE(taken, calls[i].most) << calls[i].what << " takes " << taken << " bytes of stack";
    }
  }
};

TEST_F(Z80StackTest, TakesNoMoreStackInTheUnpackersThanTheySay) {
  const std::pair<Zx0Version, const char*> versions[] = {{Zx0Version::Current, "zandrel_zx0"},
                                                         {Zx0Version::Classic, "zandrel_zx0_classic"}};
  for (const auto& [version, routine] : versions) {
    SCOPED_TRACE(routine);
    std::vector<StackCall> calls;
    std::string data;
    int n = 0;
    for (const UnpackCase& unpack : UnpackCases()) {
      const Bytes stream = PackZx0(unpack.bytes.data(), unpack.bytes.size(), version);
      const std::string label = "stream_" + std::to_string(n);
      data += DataLines(label, stream);
      calls.push_back(
          {std::string(unpack.what) + " into video memory",
           StackStep("v" + std::to_string(n), std::string(routine) + "_vram", label, Address(unpack.at), ""),
           kRoutineStack});
      calls.push_back({std::string(unpack.what) + " into RAM",
                       StackStep("r" + std::to_string(n), std::string(routine) + "_ram", label, "0C200h", ""),
                       kRoutineStack});
      ++n;
    }
    ExpectAtMost(calls, data);
  }
}

TEST_F(Z80StackTest, TakesNoMoreStackToShowTheTilesThanItSays) {
  const Bytes font = ReadBytes(ZANDREL_EXAMPLES "/font.sc4");
  const Bytes patterns = Part(font, kSc4PatternsAt, 2048);
  const Bytes colours = Part(font, kSc4ColoursAt, 2048);
  const std::string data = DataLines("font", font) +
                           DataLines("packed_patterns", PackZx0(patterns.data(), patterns.size())) +
                           DataLines("packed_colours", PackZx0(colours.data(), colours.size())) +
                           DataLines("packed_palette", PackZx0(font.data(), 32));
  ExpectAtMost(
      {
          {"zandrel_vram_write", StackStep("w", "zandrel_vram_write", "font", "0", "4128"), kRoutineStack},
          {"zandrel_palette", StackStep("p", "zandrel_palette", "font", "", ""), kRoutineStack},
          {"zandrel_screen4", StackStep("s", "zandrel_screen4", "", "", "", "0"), kRoutineStack},
          {"zandrel_show_tiles, raw",
           StackStep("t", "zandrel_show_tiles", "font+32", "font+2080", "font", "0"), kRoutineStack},
          {"zandrel_show_tiles, packed",
           StackStep("z", "zandrel_show_tiles", "packed_patterns", "packed_colours", "packed_palette", "1"),
           kShowTilesStack},
      },
      data);
}

// A sprite set's patterns, and its frames put into the attribute and colour tables: frames of
// 4 layers, of 8 (the OUTI block whole) and of none, from slot 0, from a slot past 1D00h in
// the colour table, and up to slot 31, with and without the end mark after them; the slot that
// comes back takes the next frame.
TEST_F(Z80RuntimeTest, PutsASpriteSetsFramesIntoTheSpriteTables) {
  const Bytes colours = Random(std::size_t{12} * 16, 15);
  const Bytes numbers = Random(12, 16);
  const Bytes patterns = Random(2048, 17);
  const Bytes frames = {0, 4, 4, 0, 4, 8};
  const std::string data = DataLines("colours", colours) + DataLines("numbers", numbers) +
                           DataLines("frames", frames) + DataLines("patterns", patterns) +
                           DataLines("patterns_zx0", PackZx0(patterns.data(), 100)) +
                           "sprite_set:\n        dw frames,colours,numbers\n";
  const auto put = [](int frame, int x, int y, int slot, bool last, bool interrupts) {
    return std::string("        ld iy,sprite_set\n") +
           CallStep("zandrel_put_frame", interrupts, "", Address(std::size_t(y) << 8u | std::size_t(x)),
                    Address((last ? 0x100u : 0u) | std::size_t(slot)), std::to_string(frame));
  };
  // Frame 0 at slot 17 then, from the slot that comes back, frame 0 again with the end mark.
  const std::string twice = "        ei\n        ld iy,sprite_set\n        ld (0C000h),a\n"
                            "        ld a,0\n        ld de,0302h\n        ld bc,17\n"
                            "        call zandrel_put_frame\n        ld c,a\n        ld b,1\n"
                            "        ld a,0\n        ld de,0504h\n        call zandrel_put_frame\n"
                            "        ld (0C001h),a\n";
  const std::string steps = CallStep("zandrel_sprite_patterns", true, "patterns", "", "2048", "0") +
                            CallStep("zandrel_sprite_patterns", false, "patterns_zx0", "", "", "1") +
                            put(0, 10, 20, 0, true, true) + put(2, 0, 0, 24, true, false) +
                            put(1, 99, 99, 5, true, true) + twice + put(1, 0, 0, 31, false, true);
  const auto attributes = [&](int x, int y, std::size_t first, std::size_t layers) {
    Bytes bytes;
    for (std::size_t k = 0; k < layers; ++k) {
      const Bytes entry = {static_cast<std::uint8_t>(y - 1), static_cast<std::uint8_t>(x), numbers[first + k],
                           0};
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
  };
  Bytes withEnd = attributes(10, 20, 0, 4);
  withEnd.push_back(216);
  Bytes secondWithEnd = attributes(4, 5, 0, 4);
  secondWithEnd.push_back(216);
  const std::vector<Expected> expected = {
      {"the raw patterns", {{0x3800, patterns}}, {}, {}, false},
      {"the packed patterns", {{0x3800, Part(patterns, 0, 100)}}, {}, {}, false},
      {"4 layers from slot 0, the end mark after",
       {{0x1C00, Part(colours, 0, 64)}, {0x1E00, withEnd}},
       {},
       {},
       false},
      {"8 layers up to slot 31, no end mark past it",
       {{0x1C00 + 16 * 24, Part(colours, 64, 128)}, {0x1E00 + 4 * 24, attributes(0, 0, 4, 8)}},
       {},
       {},
       false},
      {"no layers: the end mark in the slot itself", {{0x1E00 + 4 * 5, {216}}}, {}, {}, false},
      {"from slot 17, then from the slot that comes back",
       {{0x1C00 + 16 * 17, Part(colours, 0, 64)},
        {0x1C00 + 16 * 21, Part(colours, 0, 64)},
        {0x1E00 + 4 * 17, attributes(2, 3, 0, 4)},
        {0x1E00 + 4 * 21, secondWithEnd}},
       {},
       {},
       false},
      {"no layers, no end mark: nothing written", {}, {}, {}, false},
  };
  Check(steps, data, expected);
}

// The harness itself: writes closer together than the VDP takes them in screen 4 (out (98h),a
// back to back, 12 cycles apart) fail the run, so that no test passes on writes the VDP lost.
TEST_F(Z80RuntimeTest, FailsOnAnAccessSoonerThanTheVdpTakesIt) {
  std::string steps = "        ld de,0\n        call zandrel_set_write\n        ld (0C000h),a\n";
  for (int i = 0; i < 1000; ++i) {
    steps += "        out (98h),a\n";
  }
  steps += "        ld (0C001h),a\n";
  const CartridgeRun run = RunCartridge(steps, "", "pasmo", Path("cartridge"));
  EXPECT_NE(run.fault.find("a too fast access to video memory"), std::string::npos) << run.fault;
}

// The sprites zandrel_screen4 sets up, in register 1 beside the display and the interrupt.
TEST_F(Z80RuntimeTest, SetsTheSpritesSizeAndMagnification) {
  const std::pair<const char*, int> sprites[] = {
      {"0", 0x60}, {"1", 0x61}, {"2", 0x62}, {"3", 0x63}, {"0FCh", 0x60}};
  std::string steps;
  std::vector<Expected> expected;
  for (const auto& [a, reg1] : sprites) {
    steps += CallStep("zandrel_screen4", true, "", "", "", a);
    expected.push_back({std::string("sprites ") + a, {{0x1E00, {216}}}, {}, {{1, reg1}, {14, 0}}, false});
  }
  Check(steps, "", expected);
}

// Register 14 holds the video address's bits 14-16, and a write or read that reaches 3FFFh
// carries into it: each routine sets it again, or the next write to 0000h lands at 4000h.
TEST_F(Z80RuntimeTest, SetsRegisterFourteenWithEveryAddress) {
  const Bytes random = Random(64, 13);
  const Bytes end = Part(random, 0, 16);
  const Bytes start = Part(random, 16, 48);
  // Its last byte a copy of the one before: the read of it leaves the VDP's read-ahead at 3FFFh.
  Bytes repeated = Part(random, 0, 15);
  repeated.push_back(repeated.back());
  const std::string data = DataLines("random", random) +
                           DataLines("start_zx0", PackZx0(start.data(), start.size())) +
                           DataLines("end_zx0", PackZx0(end.data(), end.size())) +
                           DataLines("repeated_zx0", PackZx0(repeated.data(), repeated.size()));
  const std::string steps = CallStep("zandrel_vram_write", true, "random", "3FF0h", "16") +
                            CallStep("zandrel_vram_write", true, "random+16", "0", "48") +
                            CallStep("zandrel_zx0_vram", false, "end_zx0", "3FF0h", "") +
                            CallStep("zandrel_zx0_vram", true, "start_zx0", "0", "") +
                            CallStep("zandrel_vram_write", true, "random", "3FF0h", "16") +
                            CallStep("zandrel_palette", true, "random", "", "") +
                            CallStep("zandrel_vram_write", true, "random+16", "0", "48") +
                            CallStep("zandrel_zx0_vram", true, "repeated_zx0", "3FF0h", "") +
                            CallStep("zandrel_zx0_vram", true, "start_zx0", "0", "");
  const std::vector<Expected> expected = {
      {"a write that ends at 3FFFh", {{0x3FF0, end}}, {}, {}, false},
      {"the next write, at 0000h", {{0x0000, start}}, {}, {{14, 0}}, false},
      {"an unpacking that ends at 3FFFh", {{0x3FF0, end}}, {}, {}, false},
      {"the next unpacking, at 0000h", {{0x0000, start}}, {}, {{14, 0}}, false},
      {"a write that ends at 3FFFh again", {{0x3FF0, end}}, {}, {}, false},
      {"the palette between", {}, Held(Part(random, 0, 32)), {}, false},
      {"a write at 0000h after both", {{0x0000, start}}, {}, {{14, 0}}, false},
      {"an unpacking whose last byte, at 3FFFh, is copied from the one before",
       {{0x3FF0, repeated}},
       {},
       {},
       false},
      {"the next unpacking, at 0000h, again", {{0x0000, start}}, {}, {{14, 0}}, false},
  };
  Check(steps, data, expected);
}

// Single bytes written one call at a time for a few dozen frames with interrupts on: the
// frame interrupt falls inside the setting of many of their addresses, and the BIOS's handler,
// which reads the VDP's status and so resets the control port's count of bytes, must find
// the interrupts off there.
TEST_F(Z80RuntimeTest, KeepsInterruptsOutOfSettingAnAddress) {
  const Bytes random = Random(8192, 14);
  // zandrel_vram_write sets its address itself, zandrel_set_write as the other routines do;
  // and two registers set before each byte of one long write (of the cartridge itself): the
  // first's bytes out of step would make the second's an address. (A write to the data port
  // puts the control port back in step, so one register alone would show nothing.)
  struct Flood {
    const char* routine;
    const char* before; // with HL the bytes, DE their address
    const char* write;
    bool cartridge; // the 16 KiB of the cartridge, else the 8 KiB of random bytes
  };
  const Flood floods[] = {
      {"zandrel_vram_write", "", "        ld bc,1\n        call zandrel_vram_write\n", false},
      {"zandrel_set_write", "", "        call zandrel_set_write\n        ld a,(hl)\n        out (c),a\n",
       false},
      {"zandrel_register", "        call zandrel_set_write\n",
       "        ld de,8700h\n        call zandrel_register\n        ld de,8700h\n        call "
       "zandrel_register\n"
       "        ld a,(hl)\n        out (c),a\n",
       true}};
  std::string steps;
  std::vector<Expected> expected;
  for (const Flood& flood : floods) {
    const std::string loop = std::string("test_") + flood.routine;
    steps += std::string("        ei\n        ld hl,") + (flood.cartridge ? "4000h" : "random") +
             "\n        ld de,0\n" + flood.before + "        ld (0C000h),a\n" + loop +
             ":\n        push hl\n        push de\n" + flood.write +
             "        pop de\n        pop hl\n        inc hl\n        inc de\n        ld a,d\n        cp " +
             (flood.cartridge ? "40h" : "20h") + "\n        jr nz," + loop + "\n        ld (0C001h),a\n";
    if (flood.cartridge) {
      expected.push_back({std::string("16384 writes of one byte, ") + flood.routine, {}, {}, {}, true});
    } else {
      expected.push_back(
          {std::string("8192 writes of one byte, ") + flood.routine, {{0, random}}, {}, {}, false});
    }
  }
  Check(steps, DataLines("random", random), expected);
}

// A copy from a near offset repeats one period in a buffer on the stack: each period from 1 to
// the buffer's 64 bytes and past it, in copies of about the buffer's size, then a copy from the
// last offset, which the unpacker keeps beside the buffer, where a buffer grown one byte too
// far would have overwritten it.
TEST_F(Z80RuntimeTest, RepeatsEveryPeriodOfANearCopy) {
  std::string steps;
  std::string data;
  std::vector<Expected> expected;
  std::size_t at = 0;
  for (std::size_t period = 1; period <= 66; ++period) {
    const Bytes once = Random(period, static_cast<unsigned>(100 + period));
    // The copy after the first period: 63 to 66 bytes, either side of the buffer's size.
    Bytes bytes = once;
    while (bytes.size() < period + 63 + period / 2 % 4) {
      bytes.push_back(bytes[bytes.size() - period]);
    }
    // A byte of its own, then the period again from the same offset, which the stream gives
    // as a copy from the last offset: the offset must have survived the buffer.
    bytes.push_back(static_cast<std::uint8_t>(bytes.back() ^ 0x5Au));
    for (std::size_t i = 0; i < 40; ++i) {
      bytes.push_back(bytes[bytes.size() - period]);
    }
    const std::string label = "period_" + std::to_string(period);
    data += DataLines(label, PackZx0(bytes.data(), bytes.size()));
    steps += CallStep("zandrel_zx0_vram", period % 2 == 0, label, Address(at), "");
    expected.push_back({"period " + std::to_string(period), {{at, bytes}}, {}, {}, false});
    at += bytes.size() + 7;
    ASSERT_LT(at, 0x4000U);
  }
  Check(steps, data, expected);
}

// Short copies from a near offset, up to 16 bytes, go out of the buffer without its passes, and
// those from one byte back (a run) from one byte read: every period from 1 to 16 with every
// length from one more than it to 16, each copy after a byte of its own, so that the stream
// gives each as a copy from the last offset; then a run across 256-byte pages with a copy
// after it, and a run that ends at 3FFFh, the next call writing at 0000h.
TEST_F(Z80RuntimeTest, SendsEveryShortCopyFromANearOffset) {
  std::string steps;
  std::string data;
  std::vector<Expected> expected;
  std::size_t at = 0;
  for (std::size_t period = 1; period <= 16; ++period) {
    Bytes bytes = Random(period, static_cast<unsigned>(200 + period));
    for (std::size_t length = period + 1; length <= 16; ++length) {
      for (std::size_t i = 0; i < length; ++i) {
        bytes.push_back(bytes[bytes.size() - period]);
      }
      bytes.push_back(static_cast<std::uint8_t>(bytes.back() ^ (0x40u + length)));
    }
    const std::string label = "near_" + std::to_string(period);
    data += DataLines(label, PackZx0(bytes.data(), bytes.size()));
    steps += CallStep("zandrel_zx0_vram", period % 2 == 1, label, Address(at), "");
    expected.push_back({"period " + std::to_string(period), {{at, bytes}}, {}, {}, false});
    at += bytes.size() + 3;
  }
  ASSERT_LT(at, 0x3E00U);
  // A run across 256-byte pages, then copies, whose addresses come from where the run ended.
  Bytes across = Random(3, 18);
  across.insert(across.end(), 7, across.back());
  const Bytes tail = Random(6, 19);
  across.insert(across.end(), tail.begin(), tail.end());
  across.insert(across.end(), tail.begin(), tail.end());
  data += DataLines("run_across", PackZx0(across.data(), across.size()));
  steps += CallStep("zandrel_zx0_vram", false, "run_across", Address(0x3EFC), "");
  expected.push_back({"a run across 256-byte pages, then a copy", {{0x3EFC, across}}, {}, {}, false});
  Bytes end = Random(9, 16);
  end.insert(end.end(), 7, end.back());
  const Bytes start = Random(20, 17);
  data += DataLines("run_end", PackZx0(end.data(), end.size())) +
          DataLines("after_end", PackZx0(start.data(), start.size()));
  steps += CallStep("zandrel_zx0_vram", true, "run_end", Address(0x4000 - end.size()), "") +
           CallStep("zandrel_zx0_vram", true, "after_end", "0", "");
  expected.push_back({"a run that ends at 3FFFh", {{0x4000 - end.size(), end}}, {}, {}, false});
  expected.push_back({"the next unpacking, at 0000h", {{0, start}}, {}, {{14, 0}}, false});
  Check(steps, data, expected);
}

// Under MSX-DOS the program points zandrel_ports at RAM of its own, which zandrel_dos_ports
// fills from the main ROM: here ports that reach nothing until it has.
TEST_F(Z80RuntimeTest, TakesThePortsFromTheMainRomUnderDos) {
  std::string runtime = ReadText(ZANDREL_Z80_ASM);
  const std::string line = "zandrel_ports: equ 0006h";
  const std::size_t found = runtime.find(line);
  ASSERT_NE(found, std::string::npos);
  runtime.replace(found, line.size(), "zandrel_ports: equ 0C100h");
  WriteText(Path("dos_zandrel.asm"), runtime);
  const Bytes random = Random(300, 15);
  const std::string steps = "        xor a\n        ld (0C100h),a\n        ld (0C101h),a\n" +
                            CallStep("zandrel_dos_ports", true, "0", "", "") +
                            CallStep("zandrel_vram_write", false, "random", "0100h", "300") +
                            CallStep("zandrel_dos_ports", false, "", "", "");
  Check(steps, DataLines("random", random),
        {{"the ports read", {}, {}, {}, false},
         {"a write", {{0x0100, random}}, {}, {}, false},
         {"with interrupts off", {}, {}, {}, false}},
        "pasmo", Path("dos_zandrel.asm"));
}

// The cartridge zandrel-export writes: screen 4, and the border at colour 0, whatever C-BIOS
// left in it, so that empty cells show the tile set's own colour 0.
TEST_F(Z80RuntimeTest, StartsACartridgeWithTheBorderAtColourZero) {
  const std::string z80 = std::string(ZANDREL_Z80_ASM).substr(0, std::string(ZANDREL_Z80_ASM).rfind('/'));
  std::filesystem::create_directories(Path("rom"));
  WriteText(Path("rom/zandrel.asm"), ReadText(z80 + "/zandrel.asm"));
  WriteText(Path("rom/load_tables.asm"), ReadText(z80 + "/load_tables.asm"));
  WriteText(Path("rom/cartridge.asm"), ReadText(z80 + "/cartridge.asm") + "        db 0\n");
  ASSERT_EQ(AssembleInDir(Path("rom"), "cartridge.asm", "cartridge.bin"), "");
  Bytes rom = ReadBytes(Path("rom/cartridge.bin"));
  rom.resize(16384, 0xFF);
  WriteBytes(Path("rom/cartridge.rom"), rom);
  const CartridgeRun run = RunRom(Path("rom/cartridge.rom"), Path("rom"), true);
  ASSERT_EQ(run.fault, "");
  ASSERT_EQ(run.steps.size(), 1U);
  EXPECT_EQ(run.steps[0].registers[7], 0);
  EXPECT_EQ(run.steps[0].registers[1], 0x60);
}

} // namespace
