#pragma once

#include "picture/tile_picture.h"

// What a run of zandrel-preview is asked to do.
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  int scale = kDefaultScale;
};

// Reads the command line: [--scale N | --scale=N] INPUT OUTPUT.png, options anywhere before a
// "--", and "-" a path like any other. Answers --help, -h and --version, and ends the run on a
// usage error, through messages.h.
Arguments ParseArguments(int argc, char* argv[]);
