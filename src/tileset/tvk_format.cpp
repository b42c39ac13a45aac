#include "tileset/tvk_format.h"

bool TileSetOfTvk(const TvkBytes& tvk, TileSet& tiles) {
  if (!HasSignature(kTvkLayout, std::size(kTvkLayout), tvk.data())) {
    return false;
  }
  ReadBlocks(kTvkLayout, std::size(kTvkLayout), tvk.data(), tiles);
  return true;
}

TvkBytes TvkBytesOf(const TileSet& tiles) {
  TvkBytes tvk{};
  WriteBlocks(kTvkLayout, std::size(kTvkLayout), tiles, tvk.data());
  return tvk;
}
