#include "tileset/tile_set_loader.h"

#include <algorithm>
#include <vector>

#include "platform/regular_file.h"
#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"
#include "tileset/tvk_loader.h"
#include "tileset/unread.h"

static_assert(kLargestTileSetFile == std::max({kSc4FileSize, kTvkFileSize, kBloadFileSize}));

std::optional<TileKind> TileSetOfBytes(const std::uint8_t* bytes, std::size_t size, TileSet& out) {
  if (size == kSc4FileSize) {
    ReadBlocks(kSc4Layout, std::size(kSc4Layout), bytes, out);
    return TileKind::Sc4;
  }
  if (size == kTvkFileSize) {
    TvkBytes tvk;
    std::copy_n(bytes, size, tvk.begin());
    if (TileSetOfTvk(tvk, out)) {
      return TileKind::Tvk;
    }
  }
  if (size == kBloadFileSize) {
    BloadBytes bload;
    std::copy_n(bytes, size, bload.begin());
    if (TileSetOfBload(bload, out)) {
      return TileKind::Bload;
    }
  }
  return std::nullopt;
}

LoadResult LoadTileSetFile(const char* path, TileSet& out, TileKind& kind, FileFault& fault) {
  std::vector<std::uint8_t> bytes;
  const ReadResult result = ReadWholeFile(path, kLargestTileSetFile, bytes, fault);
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
  if (size != static_cast<std::int64_t>(kTvkFileSize) && size != static_cast<std::int64_t>(kBloadFileSize)) {
    return std::nullopt;
  }
  TileSet tiles;
  TileKind kind{};
  FileFault fault;
  if (LoadTileSetFile(path, tiles, kind, fault) != LoadResult::Loaded) {
    return std::nullopt;
  }
  return kind;
}
