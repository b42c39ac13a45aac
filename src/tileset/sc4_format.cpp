#include "tileset/sc4_format.h"

TileSet TileSetOfSc4(const Sc4Bytes& sc4) {
  TileSet tiles;
  ReadBlocks(kSc4Layout, std::size(kSc4Layout), sc4.data(), tiles);
  return tiles;
}

Sc4Bytes Sc4BytesOf(const TileSet& tiles) {
  Sc4Bytes sc4{};
  WriteBlocks(kSc4Layout, std::size(kSc4Layout), tiles, sc4.data());
  return sc4;
}
