#include "command_line/tile_set_input.h"

#include <array>
#include <cstdint>

#include "command_line/program.h"
#include "command_line/reasons.h"
#include "platform/file_start.h"
#include "platform/regular_file.h"
#include "png/png_signature.h"
#include "tileset/tile_set_loader.h"

namespace {

// Whether the file refused as no tile set is a PNG picture, the likeliest mistake: the
// preview's own picture given back to it.
bool IsPngPicture(const char* path) {
  std::array<std::uint8_t, kPngSignatureSize> start{};
  const std::size_t read = ReadFileStart(path, start.data(), start.size());
  return HasPngSignature(start.data(), read);
}

} // namespace

TileSet LoadTileSetOrFail(const char* path) {
  TileSet tiles{};
  TileKind kind{};
  FileFault fault;
  switch (LoadTileSetFile(path, tiles, kind, fault)) {
  case LoadResult::Loaded:
    // Any 4128 bytes are an SC4 file, but a picture of that size given here is the mistake
    // above, not a tile set; a pipe is not opened again to look.
    if (kind == TileKind::Sc4 && RegularFileSize(path) > 0 && IsPngPicture(path)) {
      Fail(path, "is a PNG picture, not a tile set; zandrel-import makes a tile set of it");
    }
    return tiles;
  case LoadResult::NotSc4:
  case LoadResult::NotTvk:
  case LoadResult::NotTileSet:
    if (fault.size > 0 && IsPngPicture(path)) {
      Fail(path, "is a PNG picture, not a tile set; zandrel-import makes a tile set of it");
    }
    Fail(path, WrongFormatReason(fault, TileFormats::Sc4OrTvk).text);
  case LoadResult::CannotOpen:
  case LoadResult::CannotRead:
    break;
  }
  Fail(path, ReasonOf(fault));
}
