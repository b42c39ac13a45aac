#pragma once

#include "tileset/tile_set.h"

// Reads the TVK file at `path`, recognised by its size and header: Loaded, CannotOpen, NotTvk
// or CannotRead, as tile_set.h tells.
LoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault);
