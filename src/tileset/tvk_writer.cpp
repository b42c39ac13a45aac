#include "tileset/tvk_writer.h"

#include "tileset/tvk_format.h"

WriteResult WriteTvkFile(const char* path, const TileSet& tiles, FileFault& fault) {
  const TvkBytes tvk = TvkBytesOf(tiles);
  return WriteFileSafely(path, tvk.data(), tvk.size(), fault);
}
