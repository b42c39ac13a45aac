#pragma once

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "tileset/file_system.h"
#include "tileset/tile_set.h"

// What both loaders do around reading their blocks: a tile-set file is known by its exact size.

// The size of the file behind `file`, found by seeking to its end. A stream that cannot seek
// gives -1, the size unknown, with errno set, and so does a directory, which POSIX systems
// open for reading but whose end is no size.
inline long long SizeOf(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (std::fseek(file, 0, SEEK_END) != 0) {
    return -1;
  }
  return std::ftell(file);
}

// Reads `size` bytes, or answers false with `fault.error` set: 0 where the file ended early.
inline bool ReadExactly(std::FILE* file, std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  errno = 0;
  if (std::fread(bytes, 1, size, file) == size) {
    return true;
  }
  fault.error = std::ferror(file) != 0 ? errno : 0;
  return false;
}

// Opens the file at `path` and, where it holds exactly `size` bytes, hands it, at its start,
// to `read`, which answers the outcome. Else CannotOpen, with the reason, or `wrongSize`, with
// the size found. The file is closed again before this returns.
template <typename Read>
LoadResult LoadFileOfSize(const char* path, std::size_t size, LoadResult wrongSize, FileFault& fault,
                          Read read) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    fault.error = errno;
    return LoadResult::CannotOpen;
  }
  errno = 0;
  const long long found = SizeOf(file);
  LoadResult result = wrongSize;
  if (found != static_cast<long long>(size)) {
    fault.size = found;
    fault.error = found < 0 ? errno : 0;
  } else {
    std::rewind(file);
    result = read(file);
  }
  std::fclose(file);
  return result;
}
