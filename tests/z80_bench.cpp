// The cost of z80/zandrel.asm's routines on the emulated MSX2 (bench/z80.sh): a test cartridge
// calls each on a table and the emulator counts the Z80 cycles between the cartridge's marks
// just before and after the call. Prints the cycles per byte written beside an otir copy, the
// unpackers into video memory beside unpacking into RAM and copying, and the frames a packed
// screen takes (bench/z80.sh adds the bytes of each routine). TEXT gives the words of the text.
//   z80_bench WORK EXAMPLES TEXT

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "z80_cartridge.h"
#include "zx0/zx0_pack.h"

namespace {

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

// `size` bytes of the words of `text` in an order of their own: text whose copies are short
// and many, as a program's messages are.
Bytes Prose(const Bytes& text, std::size_t size) {
  std::vector<Bytes> words(1);
  for (const std::uint8_t c : text) {
    if (c == ' ' || c == '\n') {
      if (!words.back().empty()) {
        words.emplace_back();
      }
    } else {
      words.back().push_back(c);
    }
  }
  std::mt19937 random(7); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same text every run
  Bytes prose;
  while (prose.size() < size) {
    const Bytes& word = words[random() % words.size()];
    prose.insert(prose.end(), word.begin(), word.end());
    prose.push_back(random() % 8 == 0 ? '\n' : ' ');
  }
  prose.resize(size);
  return prose;
}

} // namespace

// One table of the bench: its bytes and where it belongs.
struct BenchTable {
  std::string what;
  Bytes bytes;
  bool example; // one of the examples' four tables, which the mean takes
};

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: z80_bench WORK EXAMPLES TEXT\n");
    return 2;
  }
  const std::string work = argv[1];
  const std::string examples = argv[2];
  const Bytes font = Read(examples + "/font.sc4");
  const Bytes bricks = Read(examples + "/bricks.sc4");
  const Bytes text = Read(argv[3]);
  if (font.size() != 4128 || bricks.size() != 4128) {
    std::fprintf(stderr, "z80_bench: the examples are not in %s\n", examples.c_str());
    return 1;
  }
  if (text.size() < 100) {
    std::fprintf(stderr, "z80_bench: %s holds too little text\n", argv[3]);
    return 1;
  }
  const Bytes mixed = MixedOrientation(font);
  Bytes names;
  for (int i = 0; i < 768; ++i) {
    names.push_back(static_cast<std::uint8_t>(i));
  }
  const BenchTable tables[] = {
      {"font patterns", Part(font, 32, 2048), true},
      {"font colours", Part(font, 2080, 2048), true},
      {"bricks patterns", Part(bricks, 32, 2048), true},
      {"bricks colours", Part(bricks, 2080, 2048), true},
      {"font patterns, mixed rows", Part(mixed, 32, 2048), false},
      {"font colours, mixed rows", Part(mixed, 2080, 2048), false},
      {"3000 bytes of text", Prose(text, 3000), false},
      {"a name table, 0-255 thrice", names, false},
      {"a 4 KiB run of one byte", Bytes(4096, 0x11), false},
  };
  std::string steps;
  std::string data = DataLines("font_sc4", font);
  // An otir copy of 2048 bytes, as fast as the Z80 sends them, beside zandrel_vram_write's.
  steps += "        ld de,0\n        call zandrel_set_write\n        ld hl,font_sc4+32\n        ld b,0\n"
           "        ld (0C000h),a\n        otir\n        otir\n        otir\n        otir\n"
           "        otir\n        otir\n        otir\n        otir\n        ld (0C001h),a\n";
  steps += CallStep("zandrel_vram_write", true, "font_sc4+32", "0", "2048");
  steps += CallStep("zandrel_vram_write", true, "font_sc4+32", "0", "1");
  // Each table straight into video memory, then into RAM at C200h and copied on: the two
  // passes of the other route.
  struct Version {
    Zx0Version version;
    const char* vram;
    const char* ram;
  };
  const Version versions[] = {{Zx0Version::Current, "zandrel_zx0_vram", "zandrel_zx0_ram"},
                              {Zx0Version::Classic, "zandrel_zx0_classic_vram", "zandrel_zx0_classic_ram"}};
  int n = 0;
  for (const Version& version : versions) {
    for (const BenchTable& table : tables) {
      const std::string label = "stream_" + std::to_string(n++);
      data += DataLines(label, PackZx0(table.bytes.data(), table.bytes.size(), version.version));
      // With interrupts off, as C-BIOS's frame interrupt costs some 500 cycles early in the run and
      // some 6,500 later, which would favour whichever route or version came first.
      steps += CallStep(version.vram, false, label, "0", "");
      steps += CallStep(version.ram, false, label, "0C200h", "");
      steps += CallStep("zandrel_vram_write", false, "0C200h", "0", std::to_string(table.bytes.size()));
    }
  }
  data += DataLines("palette", Part(font, 0, 32));
  steps += CallStep("zandrel_palette", false, "palette", "", "");
  steps += CallStep("zandrel_screen4", false, "", "", "", "0");
  const Bytes patterns = Part(font, 32, 2048);
  const Bytes colours = Part(font, 2080, 2048);
  data += DataLines("font_patterns", PackZx0(patterns.data(), patterns.size())) +
          DataLines("font_colours", PackZx0(colours.data(), colours.size())) +
          DataLines("font_palette", PackZx0(font.data(), 32));
  steps += CallStep("zandrel_show_tiles", true, "font_patterns", "font_colours", "font_palette", "1");
  steps += CallStep("zandrel_show_tiles", true, "font_sc4+32", "font_sc4+2080", "font_sc4", "0");
  // A window of a level of 37 x 28 names, from cell (5, 4) to its corner, and of 20 x 15 metatiles
  // of 2 x 2.
  data += DataLines("level", Bytes(std::size_t{37} * 28, 0x21));
  steps += CallStep("zandrel_show_window", true, "level", "37", std::to_string(5 * 256 + 4));
  steps += CallStep("zandrel_show_window", false, "level", "37", std::to_string(5 * 256 + 4));
  // The metatiles' table spread into pages at D000h first, once for the level.
  data +=
      DataLines("metatiles", Bytes(std::size_t{20} * 15, 3)) + DataLines("metatile_table", Bytes(16, 0x22));
  steps += CallStep("zandrel_metatile_pages", true, "metatile_table", "0D000h", "4");
  steps += CallStep("zandrel_show_metatile_window", true, "metatiles", "0D000h", std::to_string(5 * 256 + 4),
                    "20");
  steps += CallStep("zandrel_show_metatile_window", false, "metatiles", "0D000h", std::to_string(5 * 256 + 4),
                    "20");
  // And at its dearest cell: an odd column, and an odd row whose half has the most bits of any
  // in a level of 256 cells (the window's last row 232), in a level of 17 metatiles across and
  // 125 down whose numbers are the cartridge's own bytes from 4000h, all 256 of them in pages
  // spread from there too: what the names are costs nothing.
  steps += CallStep("zandrel_metatile_pages", true, "4000h", "0D000h", "256");
  steps +=
      CallStep("zandrel_show_metatile_window", false, "4000h", "0D000h", std::to_string(1 * 256 + 223), "17");
  // A frame of four 16 x 16 layers put into slots 4-7 with the end mark after, three times: a
  // frame interrupt may fall inside one.
  data += DataLines("sprite_colours", Part(font, 32, 64)) + DataLines("sprite_numbers", {0, 4, 8, 12}) +
          DataLines("sprite_frames", {0, 4}) +
          "sprite_set:\n        dw sprite_frames,sprite_colours,sprite_numbers\n";
  for (int i = 0; i < 3; ++i) {
    steps += "        ld iy,sprite_set\n" + CallStep("zandrel_put_frame", true, "", "6040h", "0104h", "0");
  }
  const CartridgeRun run = RunCartridge(steps, data, "pasmo", work);
  if (!run.fault.empty()) {
    std::fprintf(stderr, "z80_bench: %s\n", run.fault.c_str());
    return 1;
  }
  const long mark = run.steps[0].cycles; // the second mark's own cycles
  const auto cycles = [&](std::size_t step) { return static_cast<double>(run.steps[step].cycles - mark); };
  std::printf("Emulated Z80 cycles (openMSX, C-BIOS MSX2, 3.58 MHz, wait states included, interrupts on\n"
              "unless a line says otherwise), in screen 4 with the display and sprites on, every access\n"
              "to video memory in the VDP's time (VDP.too_fast_vram_access_callback fails the run).\n");
  std::printf("Per byte written to video memory:\n");
  std::printf("  %-40s %8.1f\n", "otir (faster than the VDP takes)", cycles(1) / 2048);
  std::printf("  %-40s %8.1f  (%.2f x otir)\n", "zandrel_vram_write", cycles(2) / 2048,
              cycles(2) / cycles(1));
  std::printf("  %-40s %8.0f cycles, the call's fixed cost\n", "zandrel_vram_write of one byte", cycles(3));
  std::printf(
      "ZX0 into video memory, per byte, beside the two-pass route measured in the same run: our own\n");
  std::printf("unpacker into RAM (zandrel_zx0_ram, from ROM, not the fastest published one, which changes\n");
  std::printf(
      "its own code), then zandrel_vram_write; and the RAM unpacker alone; each with interrupts off:\n");
  std::printf("  %-24s %-27s %7s %9s %6s %8s\n", "", "", "direct", "two-pass", "ratio", "RAM only");
  std::size_t step = 4;
  for (const Version& version : versions) {
    double ratios = 0;
    int counted = 0;
    for (const BenchTable& table : tables) {
      const auto size = static_cast<double>(table.bytes.size());
      const double direct = cycles(step) / size;
      const double ram = cycles(step + 1) / size;
      const double twoPass = (cycles(step + 1) + cycles(step + 2)) / size;
      const Bytes stream = PackZx0(table.bytes.data(), table.bytes.size(), version.version);
      std::printf("  %-24s %-27s %7.1f %9.1f %6.2f %8.1f  (%zu bytes from %zu)\n", version.vram,
                  table.what.c_str(), direct, twoPass, direct / twoPass, ram, table.bytes.size(),
                  stream.size());
      if (table.example) {
        ratios += direct / twoPass;
        ++counted;
      }
      step += 3;
    }
    std::printf("  %-24s %-27s %24.2f\n", version.vram, "mean ratio, the examples' 4", ratios / counted);
  }
  std::printf("  %-40s %8.0f cycles, interrupts off\n", "zandrel_palette", cycles(step++));
  std::printf("  %-40s %8.0f cycles, interrupts off\n", "zandrel_screen4", cycles(step++));
  const double frame = 3579545.0 / 60;
  const double packedScreen = cycles(step++);
  const double rawScreen = cycles(step++);
  std::printf("A full screen 4 from the font's packed tables (zandrel_show_tiles): %.0f cycles, %.1f frames "
              "at 60 Hz\n",
              packedScreen, packedScreen / frame);
  std::printf("The same from raw tables: %.0f cycles, %.1f frames at 60 Hz\n", rawScreen, rawScreen / frame);
  const double window = cycles(step++);
  const double windowAlone = cycles(step++);
  std::printf(
      "A window of 32 x 24 names of a level (zandrel_show_window): %.0f cycles with interrupts off, "
      "%.2f frames at 60 Hz (the aim: at most 20000, a third of a frame); %.0f with them on, C-BIOS's "
      "frame interrupt handler within\n",
      windowAlone, windowAlone / frame, window);
  const double pages = cycles(step++);
  const double metatileWindow = cycles(step++);
  const double metatileWindowAlone = cycles(step++);
  ++step; // the pages of 256 metatiles
  const double dearest = cycles(step++);
  std::printf(
      "The same from 2 x 2 metatiles (zandrel_show_metatile_window): %.0f cycles with interrupts off, "
      "%.2f frames at 60 Hz (the aim: at most 30000); %.0f with them on; %.0f at its dearest cell "
      "(1, 223); their table of 4 spread into pages once for the level (zandrel_metatile_pages): %.0f\n",
      metatileWindowAlone, metatileWindowAlone / frame, metatileWindow, dearest, pages);
  const double putFrame = std::min({cycles(step), cycles(step + 1), cycles(step + 2)});
  std::printf("  %-40s %8.0f cycles  (at most 2500; the least of 3 calls)\n",
              "zandrel_put_frame, 4 layers of 16 x 16", putFrame);
  return 0;
}
