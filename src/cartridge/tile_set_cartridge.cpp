#include "cartridge/cartridge.h"
#include "tileset/bload_format.h"
#include "tileset/tile_set.h"

Cartridge TileSetCartridge(const TileSet& tiles, std::optional<Zx0Version> pack) {
  const BloadBytes image = BloadBytesOf(tiles);
  return ScreenCartridge(image.data() + kBloadHeaderSize, pack);
}
