#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arguments.h"
#include "cartridge/cartridge.h"
#include "cartridge/runtime_files.h"
#include "command_line/program.h"
#include "command_line/reasons.h"
#include "command_line/tile_set_input.h"
#include "pack_order/pack_order.h"
#include "platform/file_system.h"
#include "run_files/run_files.h"
#include "tables/export_formats.h"
#include "tileset/tile_set_loader.h"

// zandrel-export writes a tile set as an MSX program takes it: raw tables, a BLOAD image, or
// assembler or C source. It reads its arguments, loads the tile set, makes the whole output in
// memory, writes it, and reports a failure. Or it writes the Z80 runtime's sources, which the
// program holds, so that they are at hand wherever it runs.

const Program kProgram = {
    "zandrel-export",
    "usage: zandrel-export [--format F] [--name NAME] [--pack P] [--order O] INPUT OUTPUT\n"
    "       zandrel-export --runtime DIR\n",
    "Writes the MSX screen 4 tile set in INPUT (an SC4 file, a TVK file or a screen-4 BLOAD\n"
    "image) as OUTPUT, in the format F, or the one OUTPUT's ending names:\n"
    "  chr    .chr        the 2048 pattern bytes as video memory holds them\n"
    "  clr    .clr        the 2048 colour bytes as video memory holds them\n"
    "  pal    .pal        the 32 palette bytes (per colour 0RRR0BBB, 00000GGG)\n"
    "  bload              a screen-4 image for SCREEN 4:BLOAD\"FILE\",S:COLOR=RESTORE\n"
    "  asm    .asm .z80   assembler source (db, equ) for pasmo and z80asm\n"
    "  sdas   .s          assembler source for SDCC's sdasz80\n"
    "  c      .c          C definitions of NAME_patterns, NAME_colours, NAME_palette\n"
    "  h      .h          the matching C declarations\n"
    "  rom    .rom        a 16 KiB MSX2 cartridge that shows the tile set as the bload\n"
    "                     image does, through the Z80 runtime\n"
    "Nothing is printed on success (status 0); on a failure one line says what failed\n"
    "and why, followed by the usage line where the command line was wrong (status 1),\n"
    "and OUTPUT is left as it was.\n"
    "With --runtime DIR it writes instead, all or none, the Z80 runtime's sources into\n"
    "the directory DIR: zandrel.asm (pasmo, z80asm), zandrel.s (sdasz80) and zandrel.h\n"
    "(SDCC), replacing no file of those names but an earlier copy of the runtime's.\n"
    "\n"
    "  --format F     the format, whatever OUTPUT's ending\n"
    "  --name NAME    what the tables' names start with (default: OUTPUT's file name\n"
    "                 without its ending, made letters, digits and _)\n"
    "  --pack P       each table as one ZX0 stream of the fewest bytes: P is zx0\n"
    "                 (the current stream) or zx0-classic (the older one); the text\n"
    "                 formats name it NAME_patterns_zx0, of NAME_patterns_zx0_size\n"
    "                 bytes, unpacking to NAME_patterns_size; for rom, the tables\n"
    "                 the cartridge unpacks; not for bload\n"
    "  --order O      own: the tile set's bytes as they are (the default); pack: each\n"
    "                 row's bytes, of the same pixels, chosen to pack smallest\n"
    "  --runtime DIR  the runtime's sources into DIR, and nothing else\n"
    "  -h, --help     print this help\n"
    "      --version  print the version\n",
};

namespace {

// The output must never take the place of the only copy of the tiles, nor of a file of another
// kind.
std::vector<RunOutput> PlannedOutput(const Arguments& arguments) {
  if (AreSameFile(arguments.input, arguments.output)) {
    Fail(arguments.output, "is the input file; the output would replace the tile set");
  }
  const FileKind bytes = arguments.format == ExportFormat::Bload ? FileKind::ScreenBload
                         : arguments.format == ExportFormat::Rom ? FileKind::Cartridge
                                                                 : FileKind::Data;
  std::vector<RunOutput> outputs = {{arguments.output,
                                     "the output",
                                     TextStyleOf(arguments.format)
                                         ? WhatIsWritten("a tile set", TextStyleOf(arguments.format))
                                         : std::string(NameOf(arguments.format).what),
                                     WritesFormat("zandrel-export", TextStyleOf(arguments.format), bytes),
                                     {}}};
  RefuseOutputsInTheWay(outputs);
  return outputs;
}

void Write(std::vector<RunOutput>& outputs, const FileBytes& bytes) {
  outputs[0].bytes.assign(bytes.data.get(), bytes.data.get() + bytes.size);
  WriteOutputs(outputs);
}

// The runtime's files into the directory `dir`, all or none, each over an earlier copy of
// it (of this release or another) but no other file: a program's own zandrel.h, say, must not
// give way to the runtime's.
[[noreturn]] void WriteRuntime(const std::string& dir) {
  // "/" parts the names on every system; one given at the end is not doubled.
  const bool separated = dir.back() == '/';
  std::vector<RunOutput> outputs;
  for (const EmbeddedFile& file : kRuntimeFiles) {
    // Each file is the kind it is told to be, as its earlier copies are.
    const FoundKind own = KindOfStart(file.bytes, std::min(file.size, kKindSampleSize), file.size);
    outputs.push_back({dir + (separated ? "" : "/") + file.name,
                       "the runtime's file",
                       NameOfKind(own).text,
                       Writes{own.kind, nullptr, own.style},
                       {file.bytes, file.bytes + file.size}});
  }
  WriteOutputs(outputs);
  End(EXIT_SUCCESS);
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  if (arguments.runtime != nullptr) {
    WriteRuntime(arguments.runtime);
  }
  std::vector<RunOutput> outputs = PlannedOutput(arguments);
  TileSet tiles = LoadTileSetOrFail(arguments.input);
  if (arguments.packOrder) {
    tiles = PackOrderOf(tiles);
  }
  if (arguments.format == ExportFormat::Rom) {
    const Cartridge cartridge = TileSetCartridge(tiles, arguments.pack);
    if (cartridge.rom.data == nullptr) {
      Fail(arguments.output, CartridgeTooLarge(cartridge.needed).c_str());
    }
    Write(outputs, cartridge.rom);
  } else {
    Write(outputs, ExportBytes(arguments.format, tiles, arguments.name, arguments.pack));
  }
  End(EXIT_SUCCESS);
}
