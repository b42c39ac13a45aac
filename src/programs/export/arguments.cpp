#include "arguments.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command_line/options.h"
#include "command_line/order_option.h"
#include "command_line/pack_option.h"
#include "command_line/program.h"
#include "tables/identifier.h"

namespace {

constexpr char kFormatNeeds[] = "a format: chr, clr, pal, bload, asm, sdas, c, h or rom";
constexpr char kNameNeeds[] = "a name of letters, digits and _, not starting with a digit";
ExportFormat FormatOf(const char* given, const char* output) {
  if (given != nullptr) {
    if (const std::optional<ExportFormat> format = FormatNamed(given)) {
      return *format;
    }
    FailUsage("--format takes chr, clr, pal, bload, asm, sdas, c, h or rom, not", given);
  }
  if (const std::optional<ExportFormat> format = FormatOfEnding(output)) {
    return *format;
  }
  FailUsage("OUTPUT's ending names no format; give --format chr, clr, pal, bload, asm, sdas, c, h or rom "
            "(endings .chr .clr .pal .asm .z80 .s .c .h .rom), for",
            output);
}

// Whether --runtime is asked for before any "--", which leaves no INPUT and OUTPUT to take.
bool AsksForRuntime(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      return false;
    }
    if (std::strcmp(argv[i], "--runtime") == 0 || std::strncmp(argv[i], "--runtime=", 10) == 0) {
      return true;
    }
  }
  return false;
}

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  const bool runtime = AsksForRuntime(argc, argv);
  const CommandLine line =
      ReadCommandLine(argc, argv,
                      {{"--format", kFormatNeeds},
                       {"--name", kNameNeeds},
                       {"--pack", kPackNeeds},
                       {"--order", kOrderNeeds},
                       {"--runtime", "a directory"}},
                      runtime ? std::vector<const char*>{} : std::vector<const char*>{"INPUT", "OUTPUT"});
  Arguments arguments;
  if (runtime) {
    for (const char* other : {"--format", "--name", "--pack", "--order"}) {
      if (line[other] != nullptr) {
        FailUsage((std::string(other) + " is for a tile set's tables, not --runtime").c_str(), nullptr);
      }
    }
    arguments.runtime = line["--runtime"];
    return arguments;
  }
  arguments.input = line.paths[0];
  arguments.output = line.paths[1];
  arguments.format = FormatOf(line["--format"], arguments.output);
  arguments.pack = PackingNamed(line["--pack"]);
  if (arguments.pack && arguments.format == ExportFormat::Bload) {
    FailUsage("--pack cannot pack a BLOAD image, as BASIC does not unpack it; choose another format for",
              arguments.output);
  }
  arguments.packOrder = IsPackOrder(line["--order"]);
  if (const char* name = line["--name"]) {
    if (!IsIdentifier(name)) {
      FailUsage("--name takes letters, digits and _, not starting with a digit, not", name);
    }
    arguments.name = name;
  } else {
    arguments.name = IdentifierOfPath(arguments.output);
    if (arguments.name.empty()) {
      FailUsage("OUTPUT's file name gives no name for the tables; give one with --name:", arguments.output);
    }
  }
  return arguments;
}
