#include "tileset/sc4_loader.h"

#include <cstdio>

namespace {

// A stream that cannot seek reports an error position, which fails the test as well.
bool HasSc4Size(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) {
    return false;
  }
  const long size = std::ftell(file);
  return size >= 0 && static_cast<unsigned long>(size) == kSc4FileSize;
}

template <std::size_t N> bool ReadBlock(std::FILE* file, std::array<std::uint8_t, N>& block) {
  return std::fread(block.data(), 1, N, file) == N;
}

bool ReadBlocks(std::FILE* file, TileSet& out) {
  std::rewind(file);
  return ReadBlock(file, out.uPalette) && ReadBlock(file, out.uPatterns) && ReadBlock(file, out.uColours);
}

void ConvertToTvkOrder(TileSet& tiles) {
  for (std::uint8_t& uPattern : tiles.uPatterns) {
    uPattern = ReverseBits(uPattern);
  }
  for (std::uint8_t& uColour : tiles.uColours) {
    uColour = SwapNibbles(uColour);
  }
}

LoadResult LoadOpenFile(std::FILE* file, TileSet& out) {
  if (!HasSc4Size(file)) {
    return LoadResult::NotSc4;
  }
  if (!ReadBlocks(file, out)) {
    return LoadResult::CannotRead;
  }
  ConvertToTvkOrder(out);
  return LoadResult::Loaded;
}

} // namespace

LoadResult LoadSc4File(const char* path, TileSet& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return LoadResult::CannotOpen;
  }
  const LoadResult result = LoadOpenFile(file, out);
  std::fclose(file);
  return result;
}
