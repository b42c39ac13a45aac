#include "tileset/sc4_loader.h"

#include "tileset/sc4_format.h"
#include "tileset/unread.h"

LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault) {
  Sc4Bytes sc4;
  const ReadResult result = ReadFileOfSize(path, sc4.data(), sc4.size(), fault);
  if (result != ReadResult::Read) {
    return Unread(result, LoadResult::NotSc4);
  }
  out = TileSetOfSc4(sc4);
  return LoadResult::Loaded;
}
