#include "tileset/sc4_loader.h"

#include <cstdio>

#include "tileset/file_of_size.h"

namespace {

template <std::size_t N>
bool ReadBlock(std::FILE* file, std::array<std::uint8_t, N>& block, FileFault& fault) {
  return ReadExactly(file, block.data(), N, fault);
}

bool ReadBlocks(std::FILE* file, TileSet& out, FileFault& fault) {
  return ReadBlock(file, out.uPalette, fault) && ReadBlock(file, out.uPatterns, fault) &&
         ReadBlock(file, out.uColours, fault);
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

} // namespace

LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault) {
  return LoadFileOfSize(path, kSc4FileSize, LoadResult::NotSc4, fault, [&](std::FILE* file) {
    if (!ReadBlocks(file, out, fault)) {
      return LoadResult::CannotRead;
    }
    ConvertToTvkOrder(out);
    return LoadResult::Loaded;
  });
}
