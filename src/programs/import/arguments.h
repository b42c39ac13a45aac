#pragma once

#include "tileset/tile_set.h"

// What a run of zandrel-import is asked to do.
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  TileKind format = TileKind::Sc4;
  const char* base = nullptr;         // --base FILE
  const char* palette = nullptr;      // --palette FILE
  bool autoPalette = false;           // --palette auto
  const char* clashPicture = nullptr; // --show-clashes PICTURE.png
  bool fit = false;
  bool packOrder = false; // --order pack
};

// Reads the command line: [--base FILE] [--palette FILE|auto] [--fit] [--show-clashes PICTURE.png]
// [--order O] INPUT OUTPUT, as command_line/options.h reads every program's. OUTPUT must end in .sc4 or
// .tvk, in any case.
Arguments ParseArguments(int argc, char* argv[]);
