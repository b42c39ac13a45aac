#pragma once

#include <string>

// Everything zandrel-import prints, and the ends of the runs that print. A successful run
// prints nothing, but the line that says what --fit changed.

// The usage line and a few lines of help on standard output; status 0.
[[noreturn]] void ShowHelp();

// "zandrel-import VERSION" on standard output; status 0.
[[noreturn]] void ShowVersion();

// "zandrel-import: PROBLEM", then " 'ARGUMENT'" where `argument` is not null, then the usage
// line, on standard error; status 1.
[[noreturn]] void FailUsage(const char* problem, const char* argument);

// "zandrel-import: PATH: REASON" on standard error; status 1.
[[noreturn]] void Fail(const char* path, const char* reason);

// Whole lines, each already ending in a newline, on standard error.
void Tell(const std::string& lines);

// Flushes standard output, and fails with "zandrel-import: standard output: REASON" where
// what was written to it did not all arrive, as on a full disk.
void FinishStandardOutput();
