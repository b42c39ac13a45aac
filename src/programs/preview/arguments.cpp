/*
 * Turns the preview program's command line into its Arguments: IsScale vets the --scale text while
 * the options are read, ParseArguments then converts it into the result, and an output name that
 * belongs to a tile set is refused.
 */
#include "arguments.h"

#include "command_line/options.h"
#include "command_line/program.h"
#include "command_line/tile_set_names.h"
#include "text/number.h"

namespace {

static_assert(kMinScale == 1 && kMaxScale == 16, "the messages below name the scales");
constexpr char kScaleNeeds[] = "a whole number from 1 to 16";

bool IsScale(const char* text) {
  int scale = 0;
  return ReadNumber(text, kMinScale, kMaxScale, scale);
}

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  const CommandLine line =
      ReadCommandLine(argc, argv, {{"--scale", kScaleNeeds, false, IsScale}}, {"INPUT", "OUTPUT.png"});
  Arguments arguments;
  arguments.input = line.paths[0];
  arguments.output = line.paths[1];
  // Without --scale the field keeps the struct's kDefaultScale.
  if (const char* scale = line["--scale"]; scale != nullptr) {
    ReadNumber(scale, kMinScale, kMaxScale, arguments.scale); // a number, as IsScale took it
  }
  if (NamesATileSet(arguments.output)) {
    FailUsage("OUTPUT.png may not end in .sc4 or .tvk, which name tile sets:", arguments.output);
  }
  return arguments;
}
