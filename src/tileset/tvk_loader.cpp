#include "tileset/tvk_loader.h"

#include "tileset/tvk_format.h"
#include "tileset/unread.h"

LoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault) {
  TvkBytes tvk;
  const ReadResult result = ReadFileOfSize(path, tvk.data(), tvk.size(), fault);
  if (result != ReadResult::Read) {
    return Unread(result, LoadResult::NotTvk);
  }
  if (!TileSetOfTvk(tvk, out)) {
    fault.size = static_cast<std::int64_t>(kTvkFileSize);
    return LoadResult::NotTvk;
  }
  return LoadResult::Loaded;
}
