#pragma once

#include <string>

#include "picture/picture_import.h"

// The lines zandrel-import gives on standard error about a picture, each ending in a newline,
// in the form "zandrel-import: PATH: WHAT". Printing them is the program's job.

// Why `result` refused the picture at `path`: one line, or for Clashes one line for each listed
// clash and one with their count and what to do. Empty for Imported.
std::string RefusalMessage(const char* path, ImportResult result, const ImportReport& report);

// The line that says how many rows `--fit` changed; empty where it changed none.
std::string FitMessage(const char* path, const ImportReport& report);
