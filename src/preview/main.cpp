#include <cstdint>
#include <cstdlib>
#include <vector>

#include "arguments.h"
#include "messages.h"
#include "picture/tile_picture.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "report/reasons.h"
#include "tileset/tile_files.h"
#include "tileset/tvk_format.h"

// zandrel-preview draws the tile set of an SC4 or a TVK file as a PNG picture: it reads its
// arguments, loads the tile set, draws it, writes the picture, and reports a failure.

namespace {

[[noreturn]] void FailNotATileSet(const char* path, const FileFault& fault) {
  Fail(path, WrongFormatReason(fault, TileFormats::Sc4OrTvk).text);
}

void LoadTvk(const char* path, TileSet& tiles) {
  FileFault fault;
  switch (LoadTvkFile(path, tiles, fault)) {
  case TvkLoadResult::Loaded:
    return;
  case TvkLoadResult::NotTvk:
    FailNotATileSet(path, fault);
  case TvkLoadResult::CannotOpen:
  case TvkLoadResult::CannotRead:
    Fail(path, ReasonOf(fault));
  }
}

// The size tells the formats apart: the SC4 loader takes its own and leaves that of a TVK
// file to the TVK loader, which checks the header too.
void Load(const char* path, TileSet& tiles) {
  FileFault fault;
  switch (LoadSc4File(path, tiles, fault)) {
  case LoadResult::Loaded:
    return;
  case LoadResult::NotSc4:
    if (fault.size == static_cast<std::int64_t>(kTvkFileSize)) {
      LoadTvk(path, tiles);
      return;
    }
    FailNotATileSet(path, fault);
  case LoadResult::CannotOpen:
  case LoadResult::CannotRead:
    Fail(path, ReasonOf(fault));
  }
}

// Encodes the whole picture before the output is touched, so a failure to encode leaves it as
// it was.
void Write(const char* path, const IndexedImage& picture) {
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(picture, png, pngFault) != PngResult::Done) {
    Fail(path, pngFault.reason);
  }
  FileFault fault;
  if (WriteFileSafely(path, png.data(), png.size(), fault) != WriteResult::Written) {
    Fail(path, ReasonOf(fault));
  }
}

} // namespace

int main(int argc, char* argv[]) {
  bool fellBack = false;
  char** args = Utf8Arguments(argc, argv, fellBack);
  if (fellBack) {
    Print(stderr, "zandrel-preview: %s\n", kArgumentFallback);
  }
  const Arguments arguments = ParseArguments(argc, args);
  // Whatever the names: the picture must never take the place of the only copy of the tiles.
  if (AreSameFile(arguments.input, arguments.output)) {
    Fail(arguments.output, "is the input file; the picture would replace the tile set");
  }
  TileSet tiles;
  Load(arguments.input, tiles);
  Write(arguments.output, DrawTileSet(tiles, arguments.scale));
  End(EXIT_SUCCESS);
}
