#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/file_bytes.h"
#include "tileset/tile_set.h"
#include "zx0/zx0_version.h"

// The forms a tile set takes for an MSX program, each made whole in memory.
enum class ExportFormat { Chr, Clr, Pal, Bload, Asm, Sdas, C, H, Rom };

struct ExportFormatName {
  ExportFormat format;
  const char* name;       // as --format takes it: "chr"
  const char* endings[2]; // the endings of a file name that choose it, in lower case; null
                          // where there are fewer
  const char* what;       // what a file of it is: "a pattern table"
};

inline constexpr ExportFormatName kExportFormats[] = {
    {ExportFormat::Chr, "chr", {".chr", nullptr}, "a pattern table"},
    {ExportFormat::Clr, "clr", {".clr", nullptr}, "a colour table"},
    {ExportFormat::Pal, "pal", {".pal", nullptr}, "a palette"},
    {ExportFormat::Bload, "bload", {nullptr, nullptr}, "a screen-4 BLOAD image"},
    {ExportFormat::Asm, "asm", {".asm", ".z80"}, "assembler source"},
    {ExportFormat::Sdas, "sdas", {".s", nullptr}, "assembler source for sdasz80"},
    {ExportFormat::C, "c", {".c", nullptr}, "C source"},
    {ExportFormat::H, "h", {".h", nullptr}, "a C header"},
    {ExportFormat::Rom, "rom", {".rom", nullptr}, "an MSX cartridge"},
};

const ExportFormatName& NameOf(ExportFormat format);

// The format `--format` names, exactly.
std::optional<ExportFormat> FormatNamed(const char* name);

// The format that the ending of `path` chooses, in any case.
std::optional<ExportFormat> FormatOfEnding(const char* path);

// The file of `format` for `tiles`; `name` (an identifier) names the tables of the text formats.
// A cartridge is made by TileSetCartridge (cartridge/cartridge.h), which may not fit.
// With `pack`, each table is one ZX0 stream of that version; a BLOAD image is never packed, as
// BASIC does not unpack it, and `pack` is ignored for it.
FileBytes ExportBytes(ExportFormat format, const TileSet& tiles, const std::string& name,
                      std::optional<Zx0Version> pack = std::nullopt);
