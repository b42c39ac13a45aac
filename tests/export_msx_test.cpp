// The BLOAD image and the cartridges of zandrel-export on an emulated MSX2: openMSX with the
// C-BIOS ROMs shows the image as SCREEN 4:BLOAD"FILE",S:COLOR=RESTORE would (msx_screen.tcl),
// and boots the cartridge, raw or packed either way (msx_cartridge.tcl), sprites enabled; each
// pixel of the screen must have the colour index that zandrel-preview draws for the tile set,
// the tiles arranged 32 across each third of the screen.

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "msx_shots.h"
#include "png/png_codec.h"
#include "png_decoder.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

Bytes RandomSc4(unsigned seed) {
  std::mt19937 random(seed);
  Bytes sc4(kSc4Size);
  for (std::uint8_t& uByte : sc4) {
    uByte = static_cast<std::uint8_t>(random());
  }
  return sc4;
}

// A palette of 16 colours that all differ, so that each colour of a shot names its index.
void GiveDistinctColours(Bytes& sc4) {
  for (unsigned i = 0; i < 16; ++i) {
    const unsigned red = i & 7u;
    const unsigned green = (i >> 3) * 5 + 1;
    const unsigned blue = (i * 3) & 7u;
    sc4[std::size_t{2} * i] = static_cast<std::uint8_t>(red << 4 | blue);
    sc4[std::size_t{2} * i + 1] = static_cast<std::uint8_t>(green);
  }
}

// The indented block that follows the line of doc/export.md starting with `name`, unindented.
std::string BlockOfExportMd(const std::string& name) {
  const Bytes page = ReadBytes(ZANDREL_SOURCE_DIR "/doc/export.md");
  std::istringstream lines(std::string(page.begin(), page.end()));
  std::string line;
  std::string block;
  bool found = false;
  while (std::getline(lines, line)) {
    if (!found) {
      found = line.rfind("`" + name + "`", 0) == 0;
    } else if (line.empty()) {
      block += block.empty() ? "" : "\n";
    } else if (line.rfind("    ", 0) == 0) {
      block += line.substr(4) + "\n";
    } else if (!block.empty()) {
      break;
    }
  }
  EXPECT_NE(block, "") << "doc/export.md shows no " << name;
  return block;
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

class ExportMsxTest : public FileTest {
protected:
  // zandrel-preview's picture of the SC4 file at `sc4Path`, 128 x 128 indices.
  std::vector<std::uint8_t> Preview(const std::string& sc4Path) {
    RunOptions options;
    options.executable = ZANDREL_PREVIEW_EXE;
    const RunOutcome run = RunZandrel({"--scale", "1", sc4Path, Path("preview.png")}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes png = ReadBytes(Path("preview.png"));
    DecodedImage image;
    PngFault fault;
    if (DecodePng(png.data(), png.size(), 128, 128, image, fault) != PngResult::Done || !image.indexed) {
      ADD_FAILURE() << "the preview gives no picture of indices: " << fault.reason;
      return {};
    }
    return image.uPixels;
  }

  void SetUp() override {
    FileTest::SetUp();
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    SKIP_OR_FAIL_WHERE_MISSING(MissingEmulator());
  }

  // Every pixel shown must be the preview's of the tile set in `sc4Path`.
  void ExpectThePreview(const std::vector<int>& shown, const std::string& sc4Path) {
    const std::vector<std::uint8_t> preview = Preview(sc4Path);
    ASSERT_EQ(shown.size(), std::size_t{256} * 192);
    ASSERT_EQ(preview.size(), std::size_t{128} * 128);
    int differ = 0;
    for (std::size_t y = 0; y < 192; ++y) {
      for (std::size_t x = 0; x < 256; ++x) {
        // Tile t at column t mod 32, row t div 32 of each third; at t mod 16, t div 16 in the preview.
        const std::size_t tile = (y % 64 / 8) * 32 + x / 8;
        const std::size_t drawnX = tile % 16 * 8 + x % 8;
        const std::size_t drawnY = tile / 16 * 8 + y % 8;
        const int drawn = preview[drawnY * 128 + drawnX];
        if (shown[y * 256 + x] != drawn && differ++ < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << shown[y * 256 + x]
                        << ", the preview draws " << drawn;
        }
      }
    }
    EXPECT_EQ(differ, 0) << "pixels differ";
  }

  // Runs a tool of the C test program's build, which must say nothing.
  static void Build(const char* tool, const std::vector<std::string>& args) {
    RunOptions options;
    options.executable = tool;
    const RunOutcome run = RunZandrel(args, options);
    ASSERT_EQ(run.status, 0) << tool << ": " << run.out << run.err;
    ASSERT_EQ(run.out + run.err, "") << tool << " warns";
  }
};

// A tile set and the output it is shown from: the BLOAD image, and the cartridge raw and with
// both packings; one emulator each, so that they boot side by side.
struct ShownCase {
  const char* name;
  const char* input;
  std::vector<std::string> output;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.input << " " << c.name; }

class ExportMsxShownTest : public ExportMsxTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ExportMsxShownTest, ShowsTheImageAsThePreviewDrawsItWithSpritesEnabled) {
  const ShownCase& c = GetParam();
  const std::string input = c.input;
  Bytes sc4 =
      input == "random" ? RandomSc4(21) : ReadBytes(std::string(ZANDREL_EXAMPLES "/") + input + ".sc4");
  GiveDistinctColours(sc4);
  WriteBytes(Path("in.sc4"), sc4);
  RunOptions exportRun;
  exportRun.executable = ZANDREL_EXPORT_EXE;
  ASSERT_EQ(RunZandrel({c.output[0], c.output[1], Path("in.sc4"), Path(c.output[2])}, exportRun).status, 0);
  const bool rom = c.output[2] == "tiles.rom";
  ExpectThePreview(rom ? ShownByCartridge(Path("tiles.rom"), sc4, dir_)
                       : ShownOnMsx(Path("TILES.SC4"), sc4, dir_),
                   Path("in.sc4"));
}

std::vector<ShownCase> ShownCases() {
  const std::vector<std::pair<const char*, std::vector<std::string>>> outputs = {
      {"bload", {"--format", "bload", "TILES.SC4"}},
      {"rom", {"--format", "rom", "tiles.rom"}},
      {"rom_zx0", {"--pack", "zx0", "tiles.rom"}},
      {"rom_zx0_classic", {"--pack", "zx0-classic", "tiles.rom"}}};
  std::vector<ShownCase> cases;
  for (const char* input : {"font", "bricks", "random"}) {
    for (const auto& [name, output] : outputs) {
      cases.push_back({name, input, output});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TileSets, ExportMsxShownTest, ::testing::ValuesIn(ShownCases()),
                         [](const ::testing::TestParamInfo<ShownCase>& shown) {
                           return std::string(shown.param.input) + "_" + shown.param.name;
                         });

// A C program of the exported tables and the runtime for SDCC, with a start-up of its own
// (msx_rom_crt0.s): zandrel_show_tiles shows the tile set, its tables raw and packed.
TEST_F(ExportMsxTest, ShowsTheTileSetFromACProgramThroughTheRuntime) {
  for (const char* tool : {ZANDREL_SDCC, ZANDREL_SDASZ80, ZANDREL_SDLDZ80, ZANDREL_MAKEBIN}) {
    SKIP_OR_FAIL_WHERE_MISSING(std::string(tool).empty() ? "sdcc is missing (scripts/setup tests installs it)"
                                                         : "");
  }
  Bytes sc4 = RandomSc4(22);
  GiveDistinctColours(sc4);
  WriteBytes(Path("in.sc4"), sc4);
  const std::string z80 = ZANDREL_SOURCE_DIR "/z80";
  const std::string program = ZANDREL_SOURCE_DIR "/tests/msx_c_program.c";
  const std::string crt0 = ZANDREL_SOURCE_DIR "/tests/msx_rom_crt0.s";
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "raw");
    RunOptions exportRun;
    exportRun.executable = ZANDREL_EXPORT_EXE;
    for (const std::string ending : {".c", ".h"}) {
      std::vector<std::string> args = {Path("in.sc4"), Path("tiles" + ending)};
      if (packed) {
        args.insert(args.begin(), {"--pack", "zx0"});
      }
      ASSERT_EQ(RunZandrel(args, exportRun).status, 0);
    }
    Build(ZANDREL_SDASZ80, {"-o", Path("crt0.rel"), crt0});
    Build(ZANDREL_SDASZ80, {"-o", Path("zandrel.rel"), z80 + "/zandrel.s"});
    Build(ZANDREL_SDCC, {"-mz80", std::string("-DTILES_PACKED=") + (packed ? "1" : "0"), "-I" + z80,
                         "-I" + dir_, "-c", program, "-o", Path("main.rel")});
    Build(ZANDREL_SDCC, {"-mz80", "-c", Path("tiles.c"), "-o", Path("tiles.rel")});
    // The start-up first, at the cartridge's 0x4000.
    Build(ZANDREL_SDLDZ80, {"-n", "-w", "-i", "-b", "_CODE=0x4000", "-b", "_DATA=0xC000", Path("program.ihx"),
                            Path("crt0.rel"), Path("main.rel"), Path("tiles.rel"), Path("zandrel.rel")});
    Build(ZANDREL_MAKEBIN, {"-s", "65536", Path("program.ihx"), Path("program.bin")});
    const Bytes memory = ReadBytes(Path("program.bin"));
    ASSERT_EQ(memory.size(), std::size_t{65536});
    WriteBytes(Path("program.rom"), Bytes(memory.begin() + 0x4000, memory.begin() + 0x8000));
    ExpectThePreview(ShownByCartridge(Path("program.rom"), sc4, dir_), Path("in.sc4"));
  }
}

// The loaders of doc/export.md as they stand there, for assembler and for C, each of packed
// tables and the runtime, built as the page builds them.
TEST_F(ExportMsxTest, ShowsTheTileSetThroughTheLoadersOfExportMd) {
  for (const char* tool : {ZANDREL_PASMO, ZANDREL_SDCC, ZANDREL_SDASZ80, ZANDREL_SDLDZ80, ZANDREL_MAKEBIN}) {
    SKIP_OR_FAIL_WHERE_MISSING(
        std::string(tool).empty() ? "pasmo or sdcc is missing (scripts/setup tests installs them)" : "");
  }
  Bytes sc4 = ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  GiveDistinctColours(sc4);
  WriteBytes(Path("bricks.sc4"), sc4);
  RunOptions exportRun;
  exportRun.executable = ZANDREL_EXPORT_EXE;
  for (const char* output : {"bricks.asm", "tiles.c", "tiles.h"}) {
    ASSERT_EQ(RunZandrel({"--pack", "zx0", Path("bricks.sc4"), Path(output)}, exportRun).status, 0);
  }
  // The runtime as the page has it written, beside the tables.
  ASSERT_EQ(RunZandrel({"--runtime", dir_}, exportRun).status, 0);
  {
    SCOPED_TRACE("assembler");
    WriteText(Path("bricks_rom.asm"), BlockOfExportMd("bricks_rom.asm"));
    Build(ZANDREL_PASMO, {"-I", dir_, Path("bricks_rom.asm"), Path("bricks.rom")});
    ExpectThePreview(ShownByCartridge(Path("bricks.rom"), sc4, dir_), Path("bricks.sc4"));
  }
  {
    SCOPED_TRACE("C");
    WriteText(Path("main.c"), BlockOfExportMd("main.c"));
    WriteText(Path("crt0.s"), BlockOfExportMd("crt0.s"));
    Build(ZANDREL_SDASZ80, {"-o", Path("crt0.rel"), Path("crt0.s")});
    Build(ZANDREL_SDASZ80, {"-o", Path("zandrel.rel"), Path("zandrel.s")});
    Build(ZANDREL_SDCC, {"-mz80", "-I" + dir_, "-c", Path("main.c"), "-o", Path("main.rel")});
    Build(ZANDREL_SDCC, {"-mz80", "-c", Path("tiles.c"), "-o", Path("tiles.rel")});
    Build(ZANDREL_SDLDZ80, {"-n", "-i", "-b", "_CODE=0x4000", "-b", "_DATA=0xC000", Path("tiles.ihx"),
                            Path("crt0.rel"), Path("main.rel"), Path("tiles.rel"), Path("zandrel.rel")});
    Build(ZANDREL_MAKEBIN, {"-s", "65536", Path("tiles.ihx"), Path("tiles.bin")});
    const Bytes memory = ReadBytes(Path("tiles.bin"));
    ASSERT_EQ(memory.size(), std::size_t{65536});
    WriteBytes(Path("tiles.rom"), Bytes(memory.begin() + 0x4000, memory.begin() + 0x8000));
    ExpectThePreview(ShownByCartridge(Path("tiles.rom"), sc4, dir_), Path("bricks.sc4"));
  }
}

} // namespace
