/*
 * Turns the command line into Arguments for one of two jobs, told apart by --order-palette:
 * writing sprite tables, or writing a tile set with its palette reordered. ParseArguments first
 * reads the options both jobs take, then branches, and the reordering job returns early with the
 * table fields at their defaults. The helpers above it each convert one option's text, and all but
 * KeyOf also have an answer for an absent option. They rely on FailUsage not returning, since some
 * of them end in it without a value.
 */
#include "arguments.h"

#include <cstring>

#include "command_line/options.h"
#include "command_line/pack_option.h"
#include "command_line/program.h"
#include "command_line/tile_set_names.h"
#include "tables/identifier.h"
#include "text/ending.h"

namespace {

constexpr char kFormatNeeds[] = "a format: spr, spc, asm, sdas, c, h or rom";
constexpr char kNameNeeds[] = "a name of letters, digits and _, not starting with a digit";
constexpr char kFileNeeds[] = "a file name";

struct FormatName {
  SpriteFormat format;
  const char* name;
  const char* endings[2];
};

constexpr FormatName kFormats[] = {
    {SpriteFormat::Spr, "spr", {".spr", nullptr}}, {SpriteFormat::Spc, "spc", {".spc", nullptr}},
    {SpriteFormat::Asm, "asm", {".asm", ".z80"}},  {SpriteFormat::Sdas, "sdas", {".s", nullptr}},
    {SpriteFormat::C, "c", {".c", nullptr}},       {SpriteFormat::H, "h", {".h", nullptr}},
    {SpriteFormat::Rom, "rom", {".rom", nullptr}},
};

// A given --format decides alone, so "--format asm" with an output of x.c yields Asm; the ending
// counts only where the option is absent. The option is compared exactly, so "ASM" is refused.
SpriteFormat FormatOf(const char* given, const char* output) {
  for (const FormatName& format : kFormats) {
    if (given != nullptr && std::strcmp(given, format.name) == 0) {
      return format.format;
    }
    for (const char* ending : format.endings) {
      // Formats of one ending hold null in the second slot, which must not reach EndsWith.
      if (given == nullptr && ending != nullptr && EndsWith(output, ending)) {
        return format.format;
      }
    }
  }
  if (given != nullptr) {
    FailUsage("--format takes spr, spc, asm, sdas, c, h or rom, not", given);
  }
  FailUsage("OUTPUT's ending names no format; give --format spr, spc, asm, sdas, c, h or rom "
            "(endings .spr .spc .asm .z80 .s .c .h .rom), for",
            output);
}

int SizeOf(const char* given) {
  if (given == nullptr || std::strcmp(given, "16") == 0) {
    return 16;
  }
  if (std::strcmp(given, "8") == 0) {
    return 8;
  }
  FailUsage("--size takes 8 or 16, not", given);
}

int MaxLayersOf(const char* given) {
  if (given == nullptr) {
    return 4;
  }
  // The length is tested first, so that "12" is not taken as 1 by its first character; an empty
  // text fails here too.
  if (std::strlen(given) != 1 || given[0] < '1' || given[0] > '8') {
    FailUsage("--max-layers takes a whole number from 1 to 8, not", given);
  }
  return given[0] - '0';
}

// RRGGBB of six hex digits, a # before them allowed.
Levels KeyOf(const char* given) {
  const char* digits = given[0] == '#' ? given + 1 : given;
  unsigned value = 0;
  for (int i = 0; i < 6; ++i) {
    // The terminator is no hex digit, so a text of fewer than six digits is refused at its end and
    // nothing past it is read.
    const char c = digits[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) {
      FailUsage("--transparent takes a colour as six hex digits RRGGBB, not", given);
    }
    // Setting bit 0x20 folds A-F onto a-f, so 'B' and 'b' both give 11. The digit test alone can
    // split the two cases because other characters were refused above.
    value = value << 4u | static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  // Six digits are behind us, so anything but the terminator is a seventh character.
  if (digits[6] != '\0') {
    FailUsage("--transparent takes a colour as six hex digits RRGGBB, not", given);
  }
  // FF8000 splits into 255, 128 and 0. The key is held as levels, the form in which the sheet's
  // colours are compared with it.
  return LevelsOf({static_cast<std::uint8_t>(value >> 16u), static_cast<std::uint8_t>(value >> 8u & 0xFFu),
                   static_cast<std::uint8_t>(value & 0xFFu), 255});
}

std::string NameOf(const char* given, const char* output) {
  if (given != nullptr) {
    // A given name is refused rather than mended, while one taken from OUTPUT goes through
    // IdentifierOfPath and fails only if nothing is left of it.
    if (!IsIdentifier(given)) {
      FailUsage("--name takes letters, digits and _, not starting with a digit, not", given);
    }
    return given;
  }
  std::string name = IdentifierOfPath(output);
  if (name.empty()) {
    FailUsage("OUTPUT's file name gives no name for the tables; give one with --name:", output);
  }
  return name;
}

// The options that only the sprite tables take, refused with --order-palette.
constexpr const char* kTablesOnly[] = {"--format", "--name", "--pack", "--preview", "--max-layers"};

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  const CommandLine line = ReadCommandLine(argc, argv,
                                           {{"--size", "8 or 16"},
                                            {"--palette", "auto or a file name"},
                                            {"--transparent", "a colour RRGGBB"},
                                            {"--max-layers", "a whole number from 1 to 8"},
                                            {"--format", kFormatNeeds},
                                            {"--name", kNameNeeds},
                                            {"--pack", kPackNeeds},
                                            {"--preview", kFileNeeds},
                                            {"--order-palette", kFileNeeds}},
                                           {"INPUT", "OUTPUT"});
  Arguments arguments;
  arguments.size = SizeOf(line["--size"]);
  arguments.palette = line["--palette"];
  // The word auto sets the flag and clears the path, so the two are never both set. A file of that
  // name can still be given as ./auto.
  if (arguments.palette != nullptr && std::strcmp(arguments.palette, "auto") == 0) {
    arguments.autoPalette = true;
    arguments.palette = nullptr;
  }
  if (line["--transparent"] != nullptr) {
    arguments.transparent = KeyOf(line["--transparent"]);
  }
  arguments.orderPalette = line["--order-palette"];
  if (arguments.orderPalette != nullptr) {
    // A table option is refused here rather than ignored. --palette is not in the list, because a
    // palette file serves both jobs.
    for (const char* option : kTablesOnly) {
      if (line[option] != nullptr) {
        FailUsage((std::string(option) + " has no use with --order-palette, which writes a tile set").c_str(),
                  nullptr);
      }
    }
    if (arguments.autoPalette) {
      FailUsage("--palette auto has no use with --order-palette, which orders SET's palette", nullptr);
    }
    // --order-palette SET OUT INPUT: the first path is OUT.
    arguments.output = line.paths[0];
    arguments.input = line.paths[1];
    return arguments;
  }
  arguments.input = line.paths[0];
  arguments.output = line.paths[1];
  arguments.maxLayers = MaxLayersOf(line["--max-layers"]);
  // The format is settled before the name and packing, as it decides whether those options are
  // allowed.
  arguments.format = FormatOf(line["--format"], arguments.output);
  arguments.preview = line["--preview"];
  if (arguments.format == SpriteFormat::Rom) {
    // The cartridge holds the tables raw, under no names.
    for (const char* option : {"--name", "--pack"}) {
      if (line[option] != nullptr) {
        FailUsage(
            (std::string(option) + " has no use with the rom format, a cartridge of the tables raw").c_str(),
            nullptr);
      }
    }
    // Returning before NameOf leaves the name empty, so a cartridge may have a file name that
    // yields no identifier.
    return arguments;
  }
  arguments.pack = PackingNamed(line["--pack"]);
  arguments.name = NameOf(line["--name"], arguments.output);
  // An spr or spc file holds a single table, which leaves no place for the palette's.
  if (arguments.autoPalette &&
      (arguments.format == SpriteFormat::Spr || arguments.format == SpriteFormat::Spc)) {
    FailUsage("--palette auto writes the palette as a table beside the others; give source text "
              "(asm, sdas, c or h), not",
              arguments.output);
  }
  return arguments;
}
