#pragma once

#include <optional>
#include <string>
#include <vector>

#include "names/window.h"
#include "tileset/tile_set.h"
#include "zx0/zx0_version.h"

// The outputs zandrel-map writes a name table as: its bytes, source text through
// zandrel-export's writers, or the whole screen as MSX-BASIC BLOADs it or as a cartridge shows it.
enum class NamesFormat { Nam, Asm, Sdas, C, H, Bload, Rom };

// What a run of zandrel-map is asked to do: a name table of INPUT written as OUTPUT, or with
// --tileset the Tiled tileset of the tile set TILES (then `input`).
struct Arguments {
  const char* input = nullptr;
  const char* output = nullptr;
  NamesFormat format = NamesFormat::Nam;
  std::string name;            // --name NAME, else of OUTPUT's name
  const char* base = nullptr;  // --base TILES
  const char* tiles = nullptr; // --tiles OUT_TILES
  TileKind tilesKind = TileKind::Sc4;
  int banks = 1;                      // --banks 1|3
  int empty = 0;                      // --empty N
  int scale = 0;                      // --scale S; 0 where not given
  const char* layer = nullptr;        // --layer NAME, the first given
  std::vector<const char*> layers;    // every --layer NAME, in order
  const char* tileset = nullptr;      // --tileset OUT.tsx
  const char* clashPicture = nullptr; // --show-clashes PICTURE.png
  bool fit = false;
  const char* palette = nullptr;    // --palette FILE
  bool autoPalette = false;         // --palette auto
  std::vector<const char*> sprites; // every --sprites SHEET.png, whose colours --palette auto keeps
  int maxTiles = 0;                 // --max-tiles N; 0 where not given
  std::optional<Zx0Version> pack;   // --pack zx0|zx0-classic: a cartridge's tables, or the name table
  std::optional<Window> window;     // --window COL,ROW
  int metatileWidth = 0;            // --metatiles WxH; 0 where not given
  int metatileHeight = 0;
  const char* metatileTable = nullptr; // --metatile-table FILE
};

// Reads the command line, as command_line/options.h reads every program's: [options] INPUT
// OUTPUT, or --tileset OUT.tsx [--scale S] TILES.
Arguments ParseArguments(int argc, char* argv[]);
