#pragma once

// Everything zandrel-preview prints, and the ends of the runs that print. A successful run
// prints nothing.

// The usage line and a few lines of help on standard output; status 0.
[[noreturn]] void ShowHelp();

// "zandrel-preview VERSION" on standard output; status 0.
[[noreturn]] void ShowVersion();

// "zandrel-preview: PROBLEM", then " 'ARGUMENT'" where `argument` is not null, then the usage
// line, on standard error; status 1.
[[noreturn]] void FailUsage(const char* problem, const char* argument);

// "zandrel-preview: PATH: REASON" on standard error; status 1.
[[noreturn]] void Fail(const char* path, const char* reason);

// Ends every run: with `status`, or where standard output failed, with
// "zandrel-preview: standard output: REASON" on standard error and status 1.
[[noreturn]] void End(int status);
