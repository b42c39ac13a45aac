#pragma once

#include <cstdio>

// The size of the file behind `file`, found by seeking to its end; the loaders read from the
// start again afterwards. A stream that cannot seek gives -1, the size unknown, with errno set.
inline long long SizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) {
    return -1;
  }
  return std::ftell(file);
}
