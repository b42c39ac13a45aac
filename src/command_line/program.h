#pragma once

#include <string>

// What every program prints the same way, and the end of every run. Each program defines its
// kProgram; nothing below the programs prints or ends the process.

struct Program {
  const char* name;  // "zandrel-preview", the start of every line on standard error
  const char* usage; // the usage line, ending in a newline
  const char* help;  // what --help prints between the usage line and where to read more
};

extern const Program kProgram;

// The program's arguments as UTF-8, with a note on standard error where the system and the C
// runtime split the command line differently (Windows).
char** TakeArguments(int argc, char** argv);

// Ends every run: with `status`, or where standard output failed, with
// "PROGRAM: standard output: REASON" on standard error and status 1.
[[noreturn]] void End(int status);

// The usage line and the help on standard output; status 0.
[[noreturn]] void ShowHelp();

// "PROGRAM VERSION" on standard output; status 0.
[[noreturn]] void ShowVersion();

// "PROGRAM: PROBLEM", then " 'ARGUMENT'" where `argument` is not null, then the usage line, on
// standard error; status 1.
[[noreturn]] void FailUsage(const char* problem, const char* argument);

// "PROGRAM: PATH: REASON" on standard error, after what standard output holds; status 1.
[[noreturn]] void Fail(const char* path, const char* reason);

// Whole lines, each already ending in a newline, on standard error.
void Tell(const std::string& lines);
