#pragma once

#include <string>

// The Tiled tileset of a tile set's picture: 256 tiles of 8 * scale pixels square in 16 columns,
// tile i (gid 1 + i in a map that takes it first) standing for name i.

// The Software text (png/png_software.h) of the picture of such a tileset: the mark by which a
// later run knows the tile sheet for one it wrote, which it may replace, and a map laid out with
// it for one whose gids are a tile set's numbers.
constexpr char kTilesetSoftware[] = "zandrel-map --tileset";

// The tile size the tilesets are drawn at where no scale is asked for.
constexpr int kTilesetScale = 4;

// The text of a .tsx file for the picture named `imageName` beside it (a name with no
// directory, such as OUT.png) of 128 * `scale` pixels square, `scale` from 1 to 16. False,
// with `text` untouched, where the name cannot stand in a UTF-8 XML file: not UTF-8, or
// holding a control character.
bool WriteTiledTileset(const char* imageName, int scale, std::string& text);
