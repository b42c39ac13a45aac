#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tileset/tile_set.h"

// The file steps every program here shares. Paths are UTF-8 on every system; each system has
// a file of its own behind this header.

// Opens the file at `path` for reading bytes unchanged; nullptr, with errno set, where it cannot.
std::FILE* OpenForReading(const char* path);

// Makes `size` bytes the whole content of the file at `path`.
//
// A regular file is replaced through a new file beside the one the path finally names (its
// symbolic links followed): created exclusively under a random name, readable by its owner
// only, written, given the old file's owner and mode (or those of any new file), flushed to
// disk and renamed over the old one. So on any failure, or when the run is interrupted, the
// path keeps its old bytes and no new file is left behind. Only where the directory refuses a
// new file, or the rename, for lack of permission is an existing writable file written in
// place. Devices and FIFOs are written directly.
//
// CannotCreate: the output could be neither created nor opened, or may not be written; it is
// unchanged. CannotWrite: a write, the flush, the close or the rename failed. `fault.error`
// holds the system's error number of the step that failed.
WriteResult WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault);
