#pragma once

#include "picture/tile_picture.h"

// What a run of zandrel-preview is asked to do.
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  int scale = kDefaultScale;
};

// Reads the command line: [--scale N] INPUT OUTPUT.png, as command_line/options.h reads every
// program's. OUTPUT may not end in .sc4 or .tvk, the endings of tile sets.
Arguments ParseArguments(int argc, char* argv[]);
