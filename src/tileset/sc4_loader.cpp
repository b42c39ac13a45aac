#include "tileset/sc4_loader.h"

#include <cerrno>
#include <cstdio>

#include "tileset/file_system.h"
#include "tileset/stream_size.h"

namespace {

template <std::size_t N> bool ReadBlock(std::FILE* file, std::array<std::uint8_t, N>& block) {
  return std::fread(block.data(), 1, N, file) == N;
}

bool ReadBlocks(std::FILE* file, TileSet& out) {
  std::rewind(file);
  return ReadBlock(file, out.uPalette) && ReadBlock(file, out.uPatterns) && ReadBlock(file, out.uColours);
}

// Plain loops over whole blocks, which the compiler turns into vector code.
void ConvertToTvkOrder(TileSet& tiles) {
  for (std::uint8_t& uPattern : tiles.uPatterns) {
    uPattern = ReverseBits(uPattern);
  }
  for (std::uint8_t& uColour : tiles.uColours) {
    uColour = SwapNibbles(uColour);
  }
}

LoadResult LoadOpenFile(std::FILE* file, TileSet& out, FileFault& fault) {
  errno = 0;
  const long long size = SizeOf(file);
  if (size != static_cast<long long>(kSc4FileSize)) {
    fault.size = size;
    fault.error = size < 0 ? errno : 0;
    return LoadResult::NotSc4;
  }
  errno = 0;
  if (!ReadBlocks(file, out)) {
    fault.error = std::ferror(file) != 0 ? errno : 0;
    return LoadResult::CannotRead;
  }
  ConvertToTvkOrder(out);
  return LoadResult::Loaded;
}

} // namespace

LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    fault.error = errno;
    return LoadResult::CannotOpen;
  }
  const LoadResult result = LoadOpenFile(file, out, fault);
  std::fclose(file);
  return result;
}
