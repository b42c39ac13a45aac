#pragma once

#include "platform/file_system.h"
#include "tileset/tile_set.h"

// Tile sets in files: each file is read whole, once, and converted in memory; each is
// written whole, the safe way platform/file_system.h describes, so on any failure the path
// keeps its old bytes, even when it also named the input.

// An outcome that is dropped is a failure that goes unreported, so the compiler warns of it.
// clang-format off
enum class [[nodiscard]] LoadResult { Loaded, CannotOpen, NotSc4, CannotRead };

enum class [[nodiscard]] TvkLoadResult { Loaded, CannotOpen, NotTvk, CannotRead };
// clang-format on

// Fill `out` only on Loaded. CannotOpen: `fault.error` says why. NotSc4, NotTvk: the file is
// not of the format; `fault.size` holds the size found, or -1 with `fault.error` where it
// could not be measured (a TVK file of the right size without its header keeps that size).
// CannotRead: the file came up short after it was measured, `fault.error` 0 where it simply
// ended early.
LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault);
TvkLoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault);

WriteResult WriteSc4File(const char* path, const TileSet& tiles, FileFault& fault);
WriteResult WriteTvkFile(const char* path, const TileSet& tiles, FileFault& fault);
