#include "arguments.h"

#include "command_line/options.h"
#include "command_line/program.h"
#include "command_line/tile_set_names.h"

namespace {

static_assert(kMinScale == 1 && kMaxScale == 16, "the messages below name the scales");
constexpr char kScaleNeeds[] = "a whole number from 1 to 16";

// Decimal digits only, no sign or space, of a value from kMinScale to kMaxScale.
bool ReadScale(const char* text, int& scale) {
  int value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') {
      return false;
    }
    value = value * 10 + (*digit - '0');
    if (value > kMaxScale) {
      return false;
    }
  }
  if (*text == '\0' || value < kMinScale) {
    return false;
  }
  scale = value;
  return true;
}

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  const CommandLine line = ReadCommandLine(argc, argv, {{"--scale", kScaleNeeds}}, {"INPUT", "OUTPUT.png"});
  Arguments arguments;
  arguments.input = line.paths[0];
  arguments.output = line.paths[1];
  if (const char* scale = line["--scale"]; scale != nullptr && !ReadScale(scale, arguments.scale)) {
    FailUsage("--scale takes a whole number from 1 to 16, not", scale);
  }
  if (NamesATileSet(arguments.output)) {
    FailUsage("OUTPUT.png may not end in .sc4 or .tvk, which name tile sets:", arguments.output);
  }
  return arguments;
}
