#include "command_line/tile_set_input.h"

#include "command_line/program.h"
#include "command_line/reasons.h"
#include "tileset/tile_set_loader.h"

TileSet LoadTileSetOrFail(const char* path) {
  TileSet tiles{};
  TileKind kind{};
  FileFault fault;
  switch (LoadTileSetFile(path, tiles, kind, fault)) {
  case LoadResult::Loaded:
    return tiles;
  case LoadResult::NotSc4:
  case LoadResult::NotTvk:
  case LoadResult::NotTileSet:
    Fail(path, WrongFormatReason(fault, TileFormats::Sc4OrTvk).text);
  case LoadResult::CannotOpen:
  case LoadResult::CannotRead:
    break;
  }
  Fail(path, ReasonOf(fault));
}
