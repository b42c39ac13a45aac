#pragma once

#include <optional>
#include <string>

#include "picture/colour_levels.h"
#include "zx0/zx0_version.h"

// The outputs zandrel-sprites writes the sprite tables as: the patterns' bytes, the colour
// table's bytes, source text through zandrel-export's writers, or a cartridge that shows every
// frame.
enum class SpriteFormat { Spr, Spc, Asm, Sdas, C, H, Rom };

// What a run of zandrel-sprites is asked to do: the sprites of INPUT written as OUTPUT, or with
// --order-palette the tile set SET written as OUT with the palette order that lowers INPUT's
// layers.
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  SpriteFormat format = SpriteFormat::Spr;
  std::string name;                   // --name NAME, else of OUTPUT's name
  int size = 16;                      // --size 8|16
  int maxLayers = 4;                  // --max-layers N
  const char* palette = nullptr;      // --palette FILE
  bool autoPalette = false;           // --palette auto
  std::optional<Levels> transparent;  // --transparent RRGGBB, at the MSX2's levels
  std::optional<Zx0Version> pack;     // --pack zx0|zx0-classic
  const char* preview = nullptr;      // --preview PICTURE.png
  const char* orderPalette = nullptr; // --order-palette SET; then `output` is OUT
};

// Reads the command line, as command_line/options.h reads every program's: [options] INPUT
// OUTPUT, or --order-palette SET [--size 8|16] [--palette FILE] OUT INPUT.
Arguments ParseArguments(int argc, char* argv[]);
