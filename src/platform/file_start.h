#pragma once

#include <cstddef>
#include <cstdint>

// Reads up to `size` bytes from the start of the file at `path` into `bytes`, to tell what kind
// of file it is; answers how many it read, 0 where it cannot be opened or read. A pipe gives
// what it holds next, so this is for a file already refused, whose message it refines.
std::size_t ReadFileStart(const char* path, std::uint8_t* bytes, std::size_t size);
