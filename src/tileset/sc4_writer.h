#pragma once

#include "tileset/tile_set.h"

WriteResult WriteSc4File(const char* path, const TileSet& tiles, FileFault& fault);
