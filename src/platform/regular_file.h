#pragma once

#include <cstdint>

// The size of the regular file that `path` names, its symbolic links followed; -1 where it
// names no regular file (a directory, a device, a FIFO, nothing) or cannot be looked at.
// Nothing is opened, so a FIFO or a device is never read from.
std::int64_t RegularFileSize(const char* path);
