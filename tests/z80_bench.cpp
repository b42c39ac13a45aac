// The cost of z80/zandrel.asm's routines on the emulated MSX2 (bench/z80.sh): a test cartridge
// calls each on a table and the emulator counts the Z80 cycles between the cartridge's marks
// just before and after the call. Prints the cycles per byte written beside an otir copy,
// and the frames a packed screen takes (bench/z80.sh adds the bytes of each routine).
//   z80_bench WORK EXAMPLES

#include <cstdio>
#include <random>
#include <string>

#include "z80_cartridge.h"
#include "zx0/zx0_pack.h"

namespace {

struct Case {
  std::string what;
  Bytes bytes;
};

Bytes Part(const Bytes& bytes, std::size_t at, std::size_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
          bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

Bytes Read(const std::string& path) {
  Bytes bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int c = 0;
    while ((c = std::fgetc(file)) != EOF) {
      bytes.push_back(static_cast<std::uint8_t>(c));
    }
    std::fclose(file);
  }
  return bytes;
}

// About half the font's rows the other way round, at random: the pattern inverted and the
// colour's two halves swapped, as a set drawn by hand may hold them.
Bytes MixedOrientation(const Bytes& sc4) {
  Bytes turned = sc4;
  std::mt19937 random(5); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same rows every run
  for (std::size_t row = 0; row < 2048; ++row) {
    if (random() % 2 == 0) {
      turned[32 + row] = static_cast<std::uint8_t>(~turned[32 + row]);
      const unsigned colour = turned[2080 + row];
      turned[2080 + row] = static_cast<std::uint8_t>((colour << 4 | colour >> 4) & 0xFFu);
    }
  }
  return turned;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: z80_bench WORK EXAMPLES\n");
    return 2;
  }
  const std::string work = argv[1];
  const std::string examples = argv[2];
  const Bytes font = Read(examples + "/font.sc4");
  const Bytes bricks = Read(examples + "/bricks.sc4");
  if (font.size() != 4128 || bricks.size() != 4128) {
    std::fprintf(stderr, "z80_bench: the examples are not in %s\n", examples.c_str());
    return 1;
  }
  const Bytes mixed = MixedOrientation(font);
  Bytes names;
  for (int i = 0; i < 768; ++i) {
    names.push_back(static_cast<std::uint8_t>(i));
  }
  const Case packed[] = {
      {"font patterns", Part(font, 32, 2048)},
      {"font colours", Part(font, 2080, 2048)},
      {"bricks patterns", Part(bricks, 32, 2048)},
      {"bricks colours", Part(bricks, 2080, 2048)},
      {"font patterns, mixed rows", Part(mixed, 32, 2048)},
      {"font colours, mixed rows", Part(mixed, 2080, 2048)},
      {"a name table, 0-255 thrice", names},
      {"a 4 KiB run of one byte", Bytes(4096, 0x11)},
  };
  std::string steps;
  std::string data = "raw:\n        ds 2048,0\n" + DataLines("font_sc4", font);
  // An otir copy of 2048 bytes, as fast as the Z80 sends them, beside zandrel_vram_write's.
  steps += "        ld de,0\n        call zandrel_set_write\n        ld hl,raw\n        ld b,0\n"
           "        ld (0C000h),a\n        otir\n        otir\n        otir\n        otir\n"
           "        otir\n        otir\n        otir\n        otir\n        ld (0C001h),a\n";
  steps += CallStep("zandrel_vram_write", true, "raw", "0", "2048");
  const std::pair<Zx0Version, const char*> versions[] = {{Zx0Version::Current, "zandrel_zx0_vram"},
                                                         {Zx0Version::Classic, "zandrel_zx0_classic_vram"}};
  int n = 0;
  for (const auto& [version, routine] : versions) {
    for (const Case& one : packed) {
      const std::string label = "stream_" + std::to_string(n++);
      data += DataLines(label, PackZx0(one.bytes.data(), one.bytes.size(), version));
      steps += CallStep(routine, true, label, "0", "");
    }
  }
  data += DataLines("palette", Part(font, 0, 32));
  steps += CallStep("zandrel_palette", true, "palette", "", "");
  steps += CallStep("zandrel_screen4", true, "", "", "");
  const Bytes patterns = Part(font, 32, 2048);
  const Bytes colours = Part(font, 2080, 2048);
  data += DataLines("font_patterns", PackZx0(patterns.data(), patterns.size())) +
          DataLines("font_colours", PackZx0(colours.data(), colours.size())) +
          DataLines("font_palette", PackZx0(font.data(), 32));
  steps += CallStep("zandrel_show_tiles", true, "font_patterns", "font_colours", "font_palette", "1");
  steps += CallStep("zandrel_show_tiles", true, "font_sc4+32", "font_sc4+2080", "font_sc4", "0");
  // A window of a level of 40 x 30 names, from cell (5, 4).
  data += DataLines("level", Bytes(std::size_t{40} * 30, 0x21));
  steps += CallStep("zandrel_show_window", true, "level", "40", std::to_string(5 * 256 + 4));
  // And of a level of 20 x 15 metatiles of 2 x 2, from cell (5, 4).
  data +=
      DataLines("metatiles", Bytes(std::size_t{20} * 15, 3)) + DataLines("metatile_table", Bytes(16, 0x22));
  steps += CallStep("zandrel_show_metatile_window", true, "metatiles", "metatile_table",
                    std::to_string(5 * 256 + 4), "20");
  const CartridgeRun run = RunCartridge(steps, data, "pasmo", work);
  if (!run.fault.empty()) {
    std::fprintf(stderr, "z80_bench: %s\n", run.fault.c_str());
    return 1;
  }
  const long mark = run.steps[0].cycles; // the second mark's own cycles
  const auto perByte = [&](std::size_t step, std::size_t bytes) {
    return static_cast<double>(run.steps[step].cycles - mark) / static_cast<double>(bytes);
  };
  std::printf("Emulated Z80 cycles (openMSX, C-BIOS MSX2, 3.58 MHz, wait states and interrupts included)\n");
  std::printf("per byte written to video memory:\n");
  std::printf("  %-40s %8.1f\n", "otir (faster than the VDP takes)", perByte(1, 2048));
  std::printf("  %-40s %8.1f  (%.2f x otir)\n", "zandrel_vram_write", perByte(2, 2048),
              perByte(2, 2048) / perByte(1, 2048));
  std::size_t step = 3;
  for (const auto& [version, routine] : versions) {
    std::size_t total = 0;
    long cycles = 0;
    for (const Case& one : packed) {
      const Bytes stream = PackZx0(one.bytes.data(), one.bytes.size(), version);
      std::printf("  %-24s %-27s %8.1f  (%zu bytes from %zu)\n", routine, one.what.c_str(),
                  perByte(step, one.bytes.size()), one.bytes.size(), stream.size());
      total += one.bytes.size();
      cycles += run.steps[step].cycles - mark;
      ++step;
    }
    std::printf("  %-24s %-27s %8.1f  (the anchor: 143)\n", routine, "all of the above",
                static_cast<double>(cycles) / static_cast<double>(total));
  }
  std::printf("  %-40s %8ld cycles\n", "zandrel_palette", run.steps[step++].cycles - mark);
  std::printf("  %-40s %8ld cycles\n", "zandrel_screen4", run.steps[step++].cycles - mark);
  const double frame = 3579545.0 / 60;
  const long packedScreen = run.steps[step++].cycles - mark;
  const long rawScreen = run.steps[step++].cycles - mark;
  std::printf("A full screen 4 from the font's packed tables (zandrel_show_tiles): %ld cycles, %.1f frames "
              "at 60 Hz\n",
              packedScreen, static_cast<double>(packedScreen) / frame);
  std::printf("The same from raw tables: %ld cycles, %.1f frames at 60 Hz\n", rawScreen,
              static_cast<double>(rawScreen) / frame);
  const long window = run.steps[step++].cycles - mark;
  std::printf("A window of 32 x 24 names of a level (zandrel_show_window): %ld cycles, %.2f frames at 60 Hz "
              "(the aim: 20000, a third of a frame)\n",
              window, static_cast<double>(window) / frame);
  const long metatileWindow = run.steps[step++].cycles - mark;
  std::printf(
      "The same from 2 x 2 metatiles (zandrel_show_metatile_window): %ld cycles, %.2f frames at 60 Hz "
      "(the aim: 30000)\n",
      metatileWindow, static_cast<double>(metatileWindow) / frame);
  return 0;
}
