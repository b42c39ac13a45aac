#include "command_line/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line/quoted.h"
#include "command_line/reasons.h"
#include "platform/console.h"

char** TakeArguments(int argc, char** argv) {
  bool fellBack = false;
  char** arguments = Utf8Arguments(argc, argv, fellBack);
  if (fellBack) {
    Print(stderr, "%s: %s\n", kProgram.name, kArgumentFallback);
  }
  return arguments;
}

void End(int status) {
  const int error = FlushStandardOutput();
  if (error != 0) {
    Print(stderr, "%s: standard output: %s\n", kProgram.name, ReasonOf(FileFault{error}));
    std::exit(EXIT_FAILURE);
  }
  std::exit(status);
}

namespace {

// Where to read more, ZANDREL_MORE with the program's name for each %s.
std::string MoreLine() {
  std::string line = ZANDREL_MORE;
  const std::string name = kProgram.name;
  for (std::size_t at = line.find("%s"); at != std::string::npos; at = line.find("%s", at + name.size())) {
    line.replace(at, 2, name);
  }
  return line;
}

} // namespace

void ShowHelp() {
  std::fputs(kProgram.usage, stdout);
  Print(stdout, "\n%s\n%s\n", kProgram.help, MoreLine().c_str());
  End(EXIT_SUCCESS);
}

void ShowVersion() {
  Print(stdout, "%s " ZANDREL_VERSION "\n", kProgram.name);
  End(EXIT_SUCCESS);
}

void FailUsage(const char* problem, const char* argument) {
  if (argument != nullptr) {
    // A quoted argument shows where it starts and ends already.
    const std::string shown = Quoted(argument);
    Print(stderr, shown == argument ? "%s: %s '%s'\n" : "%s: %s %s\n", kProgram.name, problem, shown.c_str());
  } else {
    Print(stderr, "%s: %s\n", kProgram.name, problem);
  }
  std::fputs(kProgram.usage, stderr);
  End(EXIT_FAILURE);
}

void Fail(const char* path, const char* reason) {
  // The message comes after what standard output holds, where both streams meet on a terminal;
  // a failure of standard output is kept for End to report.
  (void)FlushStandardOutput();
  Print(stderr, "%s: %s: %s\n", kProgram.name, Quoted(path).c_str(), reason);
  End(EXIT_FAILURE);
}

void Tell(const std::string& lines) { Print(stderr, "%s", lines.c_str()); }
