#pragma once

#include <string>

#include "picture/picture_import.h"

// The lines zandrel-import gives on standard error about a picture, each ending in a newline,
// in the form "zandrel-import: PATH: WHAT". Printing them is the program's job.

// Why `result` refused the picture at `path`: one line, or for Clashes one line for each listed
// clash and one with their count and what to do. Empty for Imported.
std::string RefusalMessage(const char* path, ImportResult result, const ImportReport& report);

// What a picture's import did that was not asked for in so many words, once the output is
// written: a line for the opaque pixels of index 0 made transparent, one for the rows fitted
// to the palette, named by `fitter`, the option that fitted them ("--fit", or "--palette auto",
// which fits every row), and one for the rows changed from the base, each where there are any.
// Empty where there is nothing to say.
std::string NoteMessage(const char* path, const ImportReport& report, const char* fitter);

// What --palette auto came to: the mean CIEDE2000 distance of the opaque pixels to the colours
// they are shown in, in one line.
std::string DistanceMessage(const char* path, const ImportReport& report);
