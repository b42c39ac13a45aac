#pragma once

#include "tileset/tile_set.h"

// The tile set of any kind at `path`, which a program takes as its input or its tiles; a file
// that cannot be read, or holds no tile set, fails the run with the reason.
TileSet LoadTileSetOrFail(const char* path);
