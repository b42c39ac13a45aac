#include "tileset/tvk_writer.h"

#include <algorithm>

#include "tileset/file_system.h"

namespace {

template <std::size_t N> std::uint8_t* Put(const std::array<std::uint8_t, N>& block, std::uint8_t* at) {
  return std::copy(block.begin(), block.end(), at);
}

} // namespace

TvkImage TvkImageOf(const TileSet& tiles) {
  const std::uint8_t uValue = 0;
  TvkImage image{};
  std::uint8_t* at = std::copy(std::begin(uTvkHeader), std::end(uTvkHeader), image.begin());
  at = Put(tiles.uColours, Put(tiles.uPatterns, at));
  *at++ = uValue;
  Put(tiles.uPalette, at); // the 256 zero bytes after it are the image's own
  return image;
}

WriteResult WriteTvkFile(const char* path, const TileSet& tiles, FileFault& fault) {
  const TvkImage image = TvkImageOf(tiles);
  return WriteFileSafely(path, image.data(), image.size(), fault);
}
