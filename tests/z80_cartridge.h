#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test cartridges around z80/zandrel.asm, run on the emulated MSX2 (openMSX with the C-BIOS
// ROMs under xvfb-run, msx_cartridge.tcl). A cartridge's steps are Z80 code that marks each
// call by writing to C000h before it and C001h after it; what the emulator records at each end
// comes back as a step. Without GoogleTest, so that the bench runs them too.

using Bytes = std::vector<std::uint8_t>;

// What one step left: video memory, the palette, the VDP's registers, the emulated cycles
// between its two marks and the interrupt flip-flops at each (openMSX's `reg iff`).
struct CartridgeStep {
  Bytes vram;      // 16384 bytes
  Bytes palette;   // 32 bytes, 0RRR0BBB 00000GGG each
  Bytes registers; // 0 to 23
  long cycles = 0;
  int iffBefore = 0;
  int iffAfter = 0;
};

struct CartridgeRun {
  std::string fault; // empty where the cartridge was built and ran all its steps
  std::vector<CartridgeStep> steps;
};

// The code that marks one step around `call`: interrupts on or off, HL, DE and BC loaded
// with the operands given (empty ones left out).
std::string CallStep(const std::string& call, bool interrupts, const std::string& hl, const std::string& de,
                     const std::string& bc, const std::string& a = "");

// `bytes` as `db` lines after the label.
std::string DataLines(const std::string& label, const Bytes& bytes);

// Assembles `steps` and `data` into a 16 KiB cartridge with pasmo or z80asm (`assembler`),
// the runtime included after them (z80/zandrel.asm, or the file `runtime`), in `dir`, and runs
// it in screen 4 with the display and sprites on. Step 0 is the state before the first of
// `steps`. Fails where the code and data pass 16 KiB, and on any access to video memory sooner
// than the VDP takes it.
CartridgeRun RunCartridge(const std::string& steps, const std::string& data, const std::string& assembler,
                          const std::string& dir, const std::string& runtime = "");

// Assembles `source`, a file in `dir` that includes others beside it, into `binary` with pasmo,
// run in `dir`; the fault, or empty.
std::string AssembleInDir(const std::string& dir, const std::string& source, const std::string& binary);

// Runs an assembled cartridge (a file of 16 KiB); where `halted`, one that marks no step, whose
// state when it first waits at a halt comes back as step 0.
CartridgeRun RunRom(const std::string& rom, const std::string& dir, bool halted = false);

// Runs a cartridge that shows a screen and takes raw screenshots when it writes C002h, one for
// each border colour of `borders`, as DIR/shot-COLOUR.png; the fault, or empty.
std::string ShootRom(const std::string& rom, const std::string& dir, const std::string& borders);

// The tools, as the build found them; empty where one is missing.
std::string MissingCartridgeTool();
