#include "tileset/tile_files.h"

#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"

namespace {

// The outcome of a read that did not give the file, as `Result` names it; `notOfFormat` for
// a file of another size.
template <typename Result> Result Unread(ReadResult result, Result notOfFormat) {
  switch (result) {
  case ReadResult::CannotOpen:
    return Result::CannotOpen;
  case ReadResult::WrongSize:
    return notOfFormat;
  case ReadResult::Read:
  case ReadResult::CannotRead:
    break;
  }
  return Result::CannotRead;
}

} // namespace

LoadResult LoadSc4File(const char* path, TileSet& out, FileFault& fault) {
  Sc4Bytes sc4;
  const ReadResult result = ReadFileOfSize(path, sc4.data(), sc4.size(), fault);
  if (result != ReadResult::Read) {
    return Unread(result, LoadResult::NotSc4);
  }
  out = TileSetOfSc4(sc4);
  return LoadResult::Loaded;
}

TvkLoadResult LoadTvkFile(const char* path, TileSet& out, FileFault& fault) {
  TvkBytes tvk;
  const ReadResult result = ReadFileOfSize(path, tvk.data(), tvk.size(), fault);
  if (result != ReadResult::Read) {
    return Unread(result, TvkLoadResult::NotTvk);
  }
  if (!TileSetOfTvk(tvk, out)) {
    fault.size = static_cast<std::int64_t>(kTvkFileSize);
    return TvkLoadResult::NotTvk;
  }
  return TvkLoadResult::Loaded;
}

WriteResult WriteSc4File(const char* path, const TileSet& tiles, FileFault& fault) {
  const Sc4Bytes sc4 = Sc4BytesOf(tiles);
  return WriteFileSafely(path, sc4.data(), sc4.size(), fault);
}

WriteResult WriteTvkFile(const char* path, const TileSet& tiles, FileFault& fault) {
  const TvkBytes tvk = TvkBytesOf(tiles);
  return WriteFileSafely(path, tvk.data(), tvk.size(), fault);
}
