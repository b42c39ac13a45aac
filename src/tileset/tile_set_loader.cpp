#include "tileset/tile_set_loader.h"

#include <algorithm>
#include <vector>

#include "platform/regular_file.h"
#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"
#include "tileset/tvk_loader.h"
#include "tileset/unread.h"

std::optional<TileKind> TileSetOfBytes(const std::uint8_t* bytes, std::size_t size, TileSet& out) {
  if (size == kSc4FileSize) {
    Sc4Bytes sc4;
    std::copy_n(bytes, size, sc4.begin());
    out = TileSetOfSc4(sc4);
    return TileKind::Sc4;
  }
  if (size == kTvkFileSize) {
    TvkBytes tvk;
    std::copy_n(bytes, size, tvk.begin());
    if (TileSetOfTvk(tvk, out)) {
      return TileKind::Tvk;
    }
  }
  return std::nullopt;
}

LoadResult LoadTileSetFile(const char* path, TileSet& out, TileKind& kind, FileFault& fault) {
  std::vector<std::uint8_t> bytes;
  const ReadResult result = ReadWholeFile(path, std::max(kSc4FileSize, kTvkFileSize), bytes, fault);
  if (result != ReadResult::Read) {
    return Unread(result, LoadResult::NotTileSet);
  }
  const std::optional<TileKind> found = TileSetOfBytes(bytes.data(), bytes.size(), out);
  if (!found) {
    fault.size = static_cast<std::int64_t>(bytes.size());
    return LoadResult::NotTileSet;
  }
  kind = *found;
  return LoadResult::Loaded;
}

std::optional<TileKind> TileSetKindAt(const char* path) {
  const std::int64_t size = RegularFileSize(path);
  if (size == static_cast<std::int64_t>(kSc4FileSize)) {
    return TileKind::Sc4;
  }
  if (size != static_cast<std::int64_t>(kTvkFileSize)) {
    return std::nullopt;
  }
  TileSet tiles;
  FileFault fault;
  if (LoadTvkFile(path, tiles, fault) != LoadResult::Loaded) {
    return std::nullopt;
  }
  return TileKind::Tvk;
}
