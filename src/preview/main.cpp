#include <cstdint>
#include <cstdlib>
#include <vector>

#include "arguments.h"
#include "messages.h"
#include "picture/tile_picture.h"
#include "platform/console.h"
#include "png/png_codec.h"
#include "report/reasons.h"
#include "tileset/tile_files.h"
#include "tileset/tvk_format.h"

// zandrel-preview draws the tile set of an SC4 or a TVK file as a PNG picture: it reads its
// arguments, loads the tile set, draws it, writes the picture, and reports a failure.

namespace {

// The size tells the formats apart: the SC4 loader takes its own and leaves that of a TVK
// file to the TVK loader, which checks the header too.
void Load(const char* path, TileSet& tiles) {
  FileFault fault;
  LoadResult result = LoadSc4File(path, tiles, fault);
  if (result == LoadResult::WrongFormat && fault.size == static_cast<std::int64_t>(kTvkFileSize)) {
    fault = FileFault{};
    result = LoadTvkFile(path, tiles, fault);
  }
  switch (result) {
  case LoadResult::Loaded:
    return;
  case LoadResult::WrongFormat:
    Fail(path, WrongFormatReason(fault, TileFormats::Sc4OrTvk).text);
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
  const Arguments arguments = ParseArguments(argc, Utf8Arguments(argc, argv));
  TileSet tiles;
  Load(arguments.input, tiles);
  Write(arguments.output, DrawTileSet(tiles, arguments.scale));
  return EXIT_SUCCESS;
}
