#include "tileset/tvk_writer.h"

#include <cstdio>
#include <string>

#include "tileset/file_system.h"

namespace {

constexpr std::uint8_t uHeader[7] = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
constexpr int kTrailingZeros = 256;

// CannotReplace: no new file could be created beside the target, or renamed over it.
enum class Replacement { Replaced, WriteFailed, CannotReplace };

template <std::size_t N> bool WriteBlock(std::FILE* file, const std::array<std::uint8_t, N>& block) {
  return std::fwrite(block.data(), 1, N, file) == N;
}

bool WriteFields(std::FILE* file, const TileSet& tiles) {
  const std::uint8_t uValue = 0;
  bool written = std::fwrite(uHeader, 1, sizeof uHeader, file) == sizeof uHeader &&
                 WriteBlock(file, tiles.uPatterns) && WriteBlock(file, tiles.uColours) &&
                 std::fwrite(&uValue, 1, 1, file) == 1 && WriteBlock(file, tiles.uPalette);
  for (int zero = 0; written && zero < kTrailingZeros; ++zero) {
    written = std::fwrite(&uValue, 1, 1, file) == 1;
  }
  return written;
}

// A full disk often shows only when the close flushes the last bytes.
bool WriteAndClose(std::FILE* file, const TileSet& tiles) {
  const bool written = WriteFields(file, tiles);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

WriteResult WriteInPlace(const char* path, const TileSet& tiles) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    return WriteResult::CannotCreate;
  }
  return WriteAndClose(file, tiles) ? WriteResult::Written : WriteResult::CannotWrite;
}

Replacement ReplaceThroughNewFile(const std::string& target, const TileSet& tiles) {
  std::string tempPath;
  std::FILE* file = CreateFileBeside(target, tempPath);
  if (file == nullptr) {
    return Replacement::CannotReplace;
  }
  CopyOwnerAndPermissions(target, file);
  if (!WriteAndClose(file, tiles)) {
    std::remove(tempPath.c_str());
    return Replacement::WriteFailed;
  }
  if (!RenameOver(tempPath, target)) {
    std::remove(tempPath.c_str());
    return Replacement::CannotReplace;
  }
  return Replacement::Replaced;
}

WriteResult WriteRegularFile(const char* path, PathKind kind, const TileSet& tiles) {
  std::string target;
  const bool exists = kind == PathKind::Regular;
  if (!FinalTarget(path, target) || (exists && !CanOpenForWriting(target))) {
    return WriteResult::CannotCreate;
  }
  switch (ReplaceThroughNewFile(target, tiles)) {
  case Replacement::Replaced:
    return WriteResult::Written;
  case Replacement::WriteFailed:
    return WriteResult::CannotWrite;
  case Replacement::CannotReplace:
    // A directory that takes no new files, or another user's file in a sticky directory,
    // can still hold a writable file; a new name that cannot be made is not created.
    return exists ? WriteInPlace(target.c_str(), tiles) : WriteResult::CannotCreate;
  }
  return WriteResult::CannotWrite;
}

} // namespace

WriteResult WriteTvkFile(const char* path, const TileSet& tiles) {
  const PathKind kind = KindOfPath(path);
  if (kind == PathKind::Other) {
    return WriteInPlace(path, tiles); // /dev/null, a FIFO, a terminal; a directory fails here
  }
  return WriteRegularFile(path, kind, tiles);
}
