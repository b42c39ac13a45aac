#include "command_line/options.h"

#include <cstring>
#include <string>

#include "command_line/program.h"

namespace {

bool Is(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

void TakePath(const char* path, std::size_t most, CommandLine& line) {
  if (line.paths.size() == most) {
    FailUsage("one path too many:", path);
  }
  line.paths.push_back(path);
}

void TakeValue(const Option& option, const char* value, const char*& slot) {
  if (slot != nullptr && !option.repeatable) {
    FailUsage((std::string(option.name) + " given twice").c_str(), nullptr);
  }
  if (option.needs != nullptr && *value == '\0') {
    FailUsage((std::string(option.name) + " needs " + option.needs).c_str(), nullptr);
  }
  if (option.takes != nullptr && !option.takes(value)) {
    FailUsage((std::string(option.name) + " takes " + option.needs + ", not").c_str(), value);
  }
  slot = value;
}

void TakeValue(const Option& option, const char* value, CommandLine& line, std::size_t o) {
  TakeValue(option, value, line.values[o]);
  line.repeated[o].push_back(value);
}

// Takes argv[i] as one of the options, with its value; answers the index of the next argument
// to take.
int TakeOption(int argc, char* argv[], int i, CommandLine& line) {
  const char* arg = argv[i];
  for (std::size_t o = 0; o < line.options.size(); ++o) {
    const Option& option = line.options[o];
    const std::size_t length = std::strlen(option.name);
    if (Is(arg, option.name)) {
      if (option.needs == nullptr) {
        TakeValue(option, "", line, o);
        return i + 1;
      }
      if (i + 1 == argc) {
        FailUsage((std::string(option.name) + " needs " + option.needs).c_str(), nullptr);
      }
      TakeValue(option, argv[i + 1], line, o);
      return i + 2;
    }
    if (option.needs != nullptr && std::strncmp(arg, option.name, length) == 0 && arg[length] == '=') {
      TakeValue(option, arg + length + 1, line, o);
      return i + 1;
    }
  }
  FailUsage("unknown option", arg);
}

std::string Missing(const std::vector<const char*>& pathNames, std::size_t given) {
  std::string missing = "missing";
  for (std::size_t i = given; i < pathNames.size(); ++i) {
    missing += i == given ? " " : " and ";
    missing += pathNames[i];
  }
  return missing;
}

} // namespace

const char* CommandLine::operator[](const char* name) const {
  for (std::size_t o = 0; o < options.size(); ++o) {
    if (Is(options[o].name, name)) {
      return values[o];
    }
  }
  return nullptr;
}

std::vector<const char*> CommandLine::All(const char* name) const {
  for (std::size_t o = 0; o < options.size(); ++o) {
    if (Is(options[o].name, name)) {
      return repeated[o];
    }
  }
  return {};
}

CommandLine ReadCommandLine(int argc, char* argv[], const std::vector<Option>& options,
                            const std::vector<const char*>& pathNames) {
  CommandLine line;
  line.options = options;
  line.values.assign(options.size(), nullptr);
  line.repeated.resize(options.size());
  bool optionsEnded = false;
  for (int i = 1; i < argc;) {
    const char* arg = argv[i];
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      TakePath(arg, pathNames.size(), line);
      ++i;
    } else if (Is(arg, "--")) {
      optionsEnded = true;
      ++i;
    } else if (Is(arg, "--help") || Is(arg, "-h")) {
      ShowHelp();
    } else if (Is(arg, "--version")) {
      ShowVersion();
    } else {
      i = TakeOption(argc, argv, i, line);
    }
  }
  if (line.paths.size() < pathNames.size()) {
    FailUsage(Missing(pathNames, line.paths.size()).c_str(), nullptr);
  }
  return line;
}
