#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tileset/tile_set.h"

// Tile sets of any kind, told apart by their content: exactly 4128 bytes are an SC4 file,
// exactly 4392 bytes behind the TVK header a TVK file, exactly 16391 bytes behind the BLOAD
// header a screen-4 image (bload_format.h).

// The size of the largest of them.
inline constexpr std::size_t kLargestTileSetFile = 16391;

// The tile set that `size` bytes hold, and its kind; nothing where they hold none.
std::optional<TileKind> TileSetOfBytes(const std::uint8_t* bytes, std::size_t size, TileSet& out);

// Reads the tile set at `path`, of any kind, whole: a pipe is read to its end. Loaded,
// CannotOpen, NotTileSet or CannotRead, as tile_set.h tells; `kind` is set on Loaded.
LoadResult LoadTileSetFile(const char* path, TileSet& out, TileKind& kind, FileFault& fault);

// The kind of tile set that the regular file at `path` already holds, if any, looked at
// without opening anything but a regular file: a program that writes something else there
// would lose it. Nothing where there is no such file or it cannot be looked at.
std::optional<TileKind> TileSetKindAt(const char* path);
