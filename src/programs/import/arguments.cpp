#include "arguments.h"

#include <cstring>

#include "command_line/options.h"
#include "command_line/order_option.h"
#include "command_line/program.h"
#include "command_line/tile_set_names.h"

namespace {

constexpr char kFileName[] = "a file name";

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  const CommandLine line = ReadCommandLine(argc, argv,
                                           {{"--base", kFileName},
                                            {"--palette", kFileName},
                                            {"--show-clashes", kFileName},
                                            {"--fit", nullptr},
                                            {"--order", kOrderNeeds}},
                                           {"INPUT", "OUTPUT"});
  Arguments arguments;
  arguments.input = line.paths[0];
  arguments.output = line.paths[1];
  arguments.base = line["--base"];
  arguments.palette = line["--palette"];
  if (arguments.palette != nullptr && std::strcmp(arguments.palette, "auto") == 0) {
    arguments.palette = nullptr;
    arguments.autoPalette = true;
    if (arguments.base != nullptr) {
      FailUsage("--palette auto chooses the palette, which --base gives; leave one out for", arguments.input);
    }
  }
  arguments.clashPicture = line["--show-clashes"];
  arguments.fit = line["--fit"] != nullptr;
  arguments.packOrder = IsPackOrder(line["--order"]);
  const std::optional<TileKind> format = TileKindOfName(arguments.output);
  if (!format) {
    FailUsage("OUTPUT must end in .sc4 or .tvk, not", arguments.output);
  }
  arguments.format = *format;
  return arguments;
}
