#include "arguments.h"

#include <cstring>

#include "messages.h"

namespace {

static_assert(kMinScale == 1 && kMaxScale == 16, "the messages below name the scales");
constexpr char kBadScale[] = "--scale takes a whole number from 1 to 16, not";
constexpr char kScaleOption[] = "--scale";
constexpr char kScaleAssignment[] = "--scale=";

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

bool Is(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

// The command line read so far.
struct Reading {
  Arguments arguments;
  bool scaleGiven = false;
  bool optionsEnded = false;
};

void TakePath(const char* path, Reading& reading) {
  Arguments& arguments = reading.arguments;
  if (arguments.input == nullptr) {
    arguments.input = path;
  } else if (arguments.output == nullptr) {
    arguments.output = path;
  } else {
    FailUsage("one path too many:", path);
  }
}

void TakeScale(const char* text, Reading& reading) {
  if (reading.scaleGiven) {
    FailUsage("--scale given twice", nullptr);
  }
  if (!ReadScale(text, reading.arguments.scale)) {
    FailUsage(kBadScale, text);
  }
  reading.scaleGiven = true;
}

// Takes argv[i], and the argument after it where that is the value of --scale; answers the
// index of the next argument to take.
int TakeArgument(int argc, char* argv[], int i, Reading& reading) {
  const char* arg = argv[i];
  if (reading.optionsEnded || arg[0] != '-' || arg[1] == '\0') {
    TakePath(arg, reading);
  } else if (Is(arg, "--")) {
    reading.optionsEnded = true;
  } else if (Is(arg, "--help") || Is(arg, "-h")) {
    ShowHelp();
  } else if (Is(arg, "--version")) {
    ShowVersion();
  } else if (Is(arg, kScaleOption)) {
    if (i + 1 == argc) {
      FailUsage("--scale needs a whole number from 1 to 16", nullptr);
    }
    TakeScale(argv[i + 1], reading);
    return i + 2;
  } else if (std::strncmp(arg, kScaleAssignment, sizeof kScaleAssignment - 1) == 0) {
    TakeScale(arg + sizeof kScaleAssignment - 1, reading);
  } else {
    FailUsage("unknown option", arg);
  }
  return i + 1;
}

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  Reading reading;
  for (int i = 1; i < argc;) {
    i = TakeArgument(argc, argv, i, reading);
  }
  if (reading.arguments.input == nullptr) {
    FailUsage("missing INPUT and OUTPUT.png", nullptr);
  }
  if (reading.arguments.output == nullptr) {
    FailUsage("missing OUTPUT.png", nullptr);
  }
  return reading.arguments;
}
