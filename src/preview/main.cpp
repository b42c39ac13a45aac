#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arguments.h"
#include "cli/console.h"
#include "messages.h"
#include "png/png_writer.h"
#include "tileset/sc4_loader.h"
#include "tileset/tile_picture.h"
#include "tileset/tvk_loader.h"
#include "tileset/tvk_writer.h"

// zandrel-preview draws the tile set of an SC4 or a TVK file as a PNG picture: it reads its
// arguments, loads the tile set, draws it, writes the picture, and reports a failure.

namespace {

const char* SystemReason(int error) { return std::strerror(error); }

[[noreturn]] void FailNotATileSet(const char* path, const FileFault& fault) {
  char reason[160];
  if (fault.size == static_cast<long long>(kTvkFileSize)) {
    std::snprintf(reason, sizeof reason, "%zu bytes but no TVK header", kTvkFileSize);
  } else if (fault.size >= 0) {
    std::snprintf(reason, sizeof reason, "%lld bytes; an SC4 file has exactly %zu and a TVK file %zu",
                  fault.size, kSc4FileSize, kTvkFileSize);
  } else {
    std::snprintf(reason, sizeof reason,
                  "its size cannot be measured (%s); an SC4 file has exactly %zu bytes and a TVK file %zu",
                  SystemReason(fault.error), kSc4FileSize, kTvkFileSize);
  }
  Fail(path, reason);
}

// The size tells the formats apart: the SC4 loader takes its own and leaves that of a TVK
// file to the TVK loader, which checks the header too.
void Load(const char* path, TileSet& tiles) {
  FileFault fault;
  LoadResult result = LoadSc4File(path, tiles, fault);
  if (result == LoadResult::NotSc4 && fault.size == static_cast<long long>(kTvkFileSize)) {
    fault = FileFault{};
    result = LoadTvkFile(path, tiles, fault);
  }
  switch (result) {
  case LoadResult::Loaded:
    return;
  case LoadResult::CannotOpen:
    Fail(path, SystemReason(fault.error));
  case LoadResult::NotSc4:
  case LoadResult::NotTvk:
    FailNotATileSet(path, fault);
  case LoadResult::CannotRead:
    Fail(path, fault.error != 0 ? SystemReason(fault.error) : "the file ended early");
  }
}

void Write(const char* path, const TilePicture& picture) {
  FileFault fault;
  if (WritePngFile(path, picture, fault) != WriteResult::Written) {
    Fail(path, SystemReason(fault.error));
  }
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, Utf8Arguments(argc, argv));
  TileSet tiles;
  Load(arguments.input, tiles);
  Write(arguments.output, DrawTileSet(tiles, arguments.scale));
  return EXIT_SUCCESS;
}
