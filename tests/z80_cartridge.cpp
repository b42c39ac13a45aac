#include "z80_cartridge.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr std::size_t kCartridgeSize = 16384;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The command's status, its output and errors kept in `log`.
int Run(const std::string& command, const std::string& log) {
  // NOLINTNEXTLINE(cert-env33-c): the tests' own commands, every path in them quoted
  return std::system((command + " >'" + log + "' 2>&1").c_str());
}

// The emulator with a home of its own, so that no settings of the user's openMSX come in.
std::string Emulator(const std::string& rom, const std::string& dir, const std::string& environment) {
  std::filesystem::create_directories(dir + "/home");
  return "HOME='" + dir + "/home' " + environment + " '" + ZANDREL_XVFB_RUN + "' -a '" + ZANDREL_OPENMSX +
         "' -machine C-BIOS_MSX2 -cart '" + rom + "' -script '" + ZANDREL_MSX_CARTRIDGE_TCL + "'";
}

} // namespace

std::string CallStep(const std::string& call, bool interrupts, const std::string& hl, const std::string& de,
                     const std::string& bc, const std::string& a) {
  std::string code = interrupts ? "        ei\n" : "        di\n";
  const std::pair<const char*, const std::string*> loads[] = {
      {"hl", &hl}, {"de", &de}, {"bc", &bc}, {"a", &a}};
  for (const auto& [name, value] : loads) {
    if (!value->empty()) {
      code += std::string("        ld ") + name + "," + *value + "\n";
    }
  }
  return code + "        ld (0C000h),a\n        call " + call + "\n        ld (0C001h),a\n";
}

std::string DataLines(const std::string& label, const Bytes& bytes) {
  std::string text = label + ":\n";
  for (std::size_t i = 0; i < bytes.size(); i += 16) {
    text += "        db ";
    for (std::size_t j = i; j < bytes.size() && j < i + 16; ++j) {
      text += (j == i ? "" : ",") + std::to_string(bytes[j]);
    }
    text += "\n";
  }
  return text;
}

CartridgeRun RunCartridge(const std::string& steps, const std::string& data, const std::string& assembler,
                          const std::string& dir, const std::string& runtime) {
  std::filesystem::create_directories(dir);
  // The header's INIT, screen 4 with the display and sprites on, where the VDP's access timing
  // is as tight as the runtime may meet, then step 0, the steps, the end mark, and a wait with
  // interrupts on.
  const std::string source = "        org 4000h\n        db 41h,42h\n        dw test_start\n"
                             "        dw 0,0,0,0,0,0\n"
                             "test_start:\n        xor a\n        call zandrel_screen4\n"
                             "        ld (0C000h),a\n        ld (0C001h),a\n" +
                             steps + "        ld (0C002h),a\n        ei\ntest_wait:\n        halt\n" +
                             "        jr test_wait\n" + data + "        include \"" +
                             (runtime.empty() ? std::string(ZANDREL_Z80_ASM) : runtime) + "\"\n" +
                             "test_end:\n";
  if (!WriteText(dir + "/test.asm", source)) {
    return {"cannot write " + dir + "/test.asm", {}};
  }
  const std::string command =
      assembler == "z80asm"
          ? "'" + std::string(ZANDREL_Z80ASM) + "' -o '" + dir + "/test.bin' '" + dir + "/test.asm'"
          : "'" + std::string(ZANDREL_PASMO) + "' '" + dir + "/test.asm' '" + dir + "/test.bin'";
  if (Run(command, dir + "/assembler.log") != 0) {
    std::ifstream log(dir + "/assembler.log");
    return {assembler + " failed: " + std::string(std::istreambuf_iterator<char>(log), {}), {}};
  }
  Bytes rom = FileBytes(dir + "/test.bin");
  if (rom.size() > kCartridgeSize) {
    return {"the test cartridge takes " + std::to_string(rom.size()) + " bytes", {}};
  }
  rom.resize(kCartridgeSize, 0xFF);
  std::ofstream(dir + "/test.rom", std::ios::binary)
      .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  return RunRom(dir + "/test.rom", dir);
}

std::string AssembleInDir(const std::string& dir, const std::string& source, const std::string& binary) {
  if (Run("cd '" + dir + "' && '" + ZANDREL_PASMO + "' '" + source + "' '" + binary + "'",
          dir + "/assembler.log") != 0) {
    std::ifstream log(dir + "/assembler.log");
    return "pasmo failed: " + std::string(std::istreambuf_iterator<char>(log), {});
  }
  return "";
}

CartridgeRun RunRom(const std::string& rom, const std::string& dir, bool halted) {
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir + "/dump.txt");
  const std::string environment =
      "ZANDREL_DUMPS='" + dir + "/dump'" + (halted ? " ZANDREL_DUMP_HALTED=1" : "");
  if (Run(Emulator(rom, dir, environment), dir + "/openmsx.log") != 0) {
    std::ifstream log(dir + "/openmsx.log");
    return {"openMSX failed: " + std::string(std::istreambuf_iterator<char>(log), {}), {}};
  }
  CartridgeRun run;
  std::ifstream log(dir + "/dump.txt");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    std::size_t step = 0;
    CartridgeStep found;
    fields >> step >> found.cycles >> found.iffBefore >> found.iffAfter;
    const std::string base = dir + "/dump-" + std::to_string(step);
    found.vram = FileBytes(base + ".vram");
    found.palette = FileBytes(base + ".pal");
    found.registers = FileBytes(base + ".reg");
    if (!fields || step != run.steps.size() || found.vram.size() != 16384 || found.palette.size() != 32 ||
        found.registers.size() != 24) {
      return {"the dump of step " + std::to_string(step) + " is incomplete: " + line, {}};
    }
    run.steps.push_back(found);
  }
  if (run.steps.empty()) {
    return {"the cartridge marked no step", {}};
  }
  return run;
}

std::string ShootRom(const std::string& rom, const std::string& dir, const std::string& borders) {
  const std::string environment =
      "ZANDREL_DUMPS='" + dir + "/dump' ZANDREL_SHOT='" + dir + "/shot' ZANDREL_BORDERS='" + borders + "'";
  if (Run(Emulator(rom, dir, environment), dir + "/openmsx.log") != 0) {
    std::ifstream log(dir + "/openmsx.log");
    return "openMSX failed: " + std::string(std::istreambuf_iterator<char>(log), {});
  }
  return "";
}

std::string MissingCartridgeTool() {
  const std::pair<const char*, const char*> tools[] = {{"openmsx", ZANDREL_OPENMSX},
                                                       {"xvfb-run", ZANDREL_XVFB_RUN},
                                                       {"pasmo", ZANDREL_PASMO},
                                                       {"z80asm", ZANDREL_Z80ASM}};
  for (const auto& [name, path] : tools) {
    if (std::string(path).empty()) {
      return std::string(name) + " is missing (scripts/setup tests installs it)";
    }
  }
  return "";
}
