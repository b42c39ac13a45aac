#pragma once

#include "tileset/tile_set.h"

// Reads a TVK file, laid out as tvk_writer.h describes: exactly kTvkFileSize bytes that start
// with uTvkHeader. Its blocks are in TVK byte order already, so they are taken as they are;
// the zero bytes between and after them are not looked at.

// Fills `out` only on Loaded. NotTvk: the size is not kTvkFileSize, or the header is wrong
// (then `fault.size` is kTvkFileSize); `fault.size` holds the size found, or -1 where it could
// not be measured. CannotRead: the file came up short after its size had been measured.
// `fault.error` holds the system's error number where a call failed.
LoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault);
