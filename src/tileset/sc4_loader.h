#pragma once

#include "tileset/tile_set.h"

// Reads the SC4 file at `path`, recognised by its size alone: Loaded, CannotOpen, NotSc4 or
// CannotRead, as tile_set.h tells.
LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault);
