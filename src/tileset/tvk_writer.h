#pragma once

#include "tileset/tile_set.h"

WriteResult WriteTvkFile(const char* path, const TileSet& tiles, FileFault& fault);
