#pragma once

#include <cstdint>
#include <vector>

#include "tileset/tile_set.h"

// The files zandrel-import reads, each read whole, once, and closed before anything is
// written. A file that cannot be read, or is not of a kind it takes, fails the run.

// What INPUT holds, told by its content: a PNG signature makes it a picture; exactly 4392
// bytes behind the TVK header a TVK file; exactly 4128 bytes an SC4 file. A JPEG, GIF or BMP
// picture is refused as one.
struct Input {
  bool picture = false;
  std::vector<std::uint8_t> png; // the whole file, where it is a picture
  TileSet tiles{};               // where it is a tile set
};

Input ReadInput(const char* path);

// The SC4 or TVK file of `option`, --base or --palette; a picture given there is refused as
// one.
TileSet ReadTileSetFile(const char* path, const char* option);
