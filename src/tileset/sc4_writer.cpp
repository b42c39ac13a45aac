#include "tileset/sc4_writer.h"

#include "tileset/sc4_format.h"

WriteResult WriteSc4File(const char* path, const TileSet& tiles, FileFault& fault) {
  const Sc4Bytes sc4 = Sc4BytesOf(tiles);
  return WriteFileSafely(path, sc4.data(), sc4.size(), fault);
}
