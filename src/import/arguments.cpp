#include "arguments.h"

#include <cstring>
#include <string>

#include "messages.h"

namespace {

bool Is(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

// The options that take a value, and where in Arguments it goes.
struct ValueOption {
  const char* name;
  const char* Arguments::*value;
};

constexpr ValueOption kValueOptions[] = {
    {"--base", &Arguments::base},
    {"--palette", &Arguments::palette},
    {"--show-clashes", &Arguments::clashPicture},
};

// The command line read so far.
struct Reading {
  Arguments arguments;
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

void TakeValue(const ValueOption& option, const char* value, Reading& reading) {
  const char*& slot = reading.arguments.*option.value;
  if (slot != nullptr) {
    FailUsage((std::string(option.name) + " given twice").c_str(), nullptr);
  }
  if (*value == '\0') {
    FailUsage((std::string(option.name) + " needs a file name").c_str(), nullptr);
  }
  slot = value;
}

// Takes argv[i] as an option with a value, where it is one; answers the index of the next
// argument to take, or 0 where argv[i] is no such option.
int TakeValueOption(int argc, char* argv[], int i, Reading& reading) {
  const char* arg = argv[i];
  for (const ValueOption& option : kValueOptions) {
    const std::size_t length = std::strlen(option.name);
    if (Is(arg, option.name)) {
      if (i + 1 == argc) {
        FailUsage((std::string(option.name) + " needs a file name").c_str(), nullptr);
      }
      TakeValue(option, argv[i + 1], reading);
      return i + 2;
    }
    if (std::strncmp(arg, option.name, length) == 0 && arg[length] == '=') {
      TakeValue(option, arg + length + 1, reading);
      return i + 1;
    }
  }
  return 0;
}

// Takes argv[i], and the argument after it where that is an option's value; answers the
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
  } else if (Is(arg, "--fit")) {
    if (reading.arguments.fit) {
      FailUsage("--fit given twice", nullptr);
    }
    reading.arguments.fit = true;
  } else if (const int next = TakeValueOption(argc, argv, i, reading); next != 0) {
    return next;
  } else {
    FailUsage("unknown option", arg);
  }
  return i + 1;
}

bool EndsWith(const char* text, const char* ending) {
  const std::size_t length = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  if (length < endingLength) {
    return false;
  }
  for (std::size_t i = 0; i < endingLength; ++i) {
    const char c = text[length - endingLength + i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != ending[i]) {
      return false;
    }
  }
  return true;
}

OutputFormat FormatOf(const char* output) {
  if (EndsWith(output, ".sc4")) {
    return OutputFormat::Sc4;
  }
  if (EndsWith(output, ".tvk")) {
    return OutputFormat::Tvk;
  }
  FailUsage("OUTPUT must end in .sc4 or .tvk, not", output);
}

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  Reading reading;
  for (int i = 1; i < argc;) {
    i = TakeArgument(argc, argv, i, reading);
  }
  Arguments& arguments = reading.arguments;
  if (arguments.input == nullptr) {
    FailUsage("missing INPUT and OUTPUT", nullptr);
  }
  if (arguments.output == nullptr) {
    FailUsage("missing OUTPUT", nullptr);
  }
  arguments.format = FormatOf(arguments.output);
  return arguments;
}
