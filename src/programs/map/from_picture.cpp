#include "programs/map/from_picture.h"

#include "command_line/program.h"
#include "command_line/tile_set_input.h"
#include "names/name_table.h"
#include "names/tile_merge.h"
#include "picture/clash_picture.h"
#include "picture/map_picture.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "programs/map/map_messages.h"
#include "programs/map/run_files.h"
#include <cstdlib>
#include <string>

namespace {

// --max-tiles: the picture's tiles merged down to the number, and what that did told.
void MergeOrFail(const Arguments& arguments, MapPicture& map) {
  if (arguments.maxTiles == 0) {
    return;
  }
  MergeReport report;
  if (const MergeResult result = MergeTiles(map, arguments.banks, arguments.maxTiles, report);
      result != MergeResult::Merged) {
    Fail(arguments.input, MergeRefusal(result, report, map.width, map.height).c_str());
  }
  Tell(MergeNote(arguments.input, arguments.maxTiles, report));
}

// The largest picture the options allow, from its header alone: a whole screen where the output
// is one, else the largest map, each cell 8 x 8 at the scale.
DecodedImage DecodedPicture(const Arguments& arguments, int scale, const std::vector<std::uint8_t>& png) {
  const bool screen = arguments.banks != 1 || arguments.format == NamesFormat::Bload;
  const int across = screen ? kScreenWidth : kMaxMapSide;
  const int down = screen ? kScreenHeight : kMaxMapSide;
  const int side = kTileSide * scale;
  DecodedImage image;
  PngFault pngFault;
  const PngResult result = DecodePng(png.data(), png.size(), across * side, down * side, image, pngFault);
  if (result == PngResult::TooLarge) {
    const std::string cells = std::to_string(across) + " x " + std::to_string(down) + " cells";
    const std::string reason = std::string(pngFault.reason) + ": at most " + cells + " of " +
                               std::to_string(side) + " x " + std::to_string(side) + " at --scale " +
                               std::to_string(scale) + (screen ? ", a whole screen" : "");
    Fail(arguments.input, reason.c_str());
  }
  if (result != PngResult::Done) {
    Fail(arguments.input, pngFault.reason);
  }
  return image;
}

std::vector<std::uint8_t> ClashPng(const Arguments& arguments, const DecodedImage& image, int scale,
                                   const std::vector<std::uint8_t>& uMarkedRows) {
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(DrawMapClashes(image, scale, uMarkedRows), png, pngFault) != PngResult::Done) {
    Fail(arguments.clashPicture, pngFault.reason);
  }
  return png;
}

// A tile the base lacks is saved nowhere unless the tiles are written, or the screen holds them.
void RefuseUnsavedTile(const Arguments& arguments, const NameTable& table) {
  if (arguments.base == nullptr || arguments.tiles != nullptr || arguments.format == NamesFormat::Bload ||
      table.firstNewCell < 0) {
    return;
  }
  const std::string cell = "cell (" + std::to_string(table.firstNewCell % table.width) + ", " +
                           std::to_string(table.firstNewCell / table.width) + ")";
  Fail(arguments.input, (cell + " shows a tile the base lacks, which only --tiles OUT_TILES would save; give "
                                "--tiles, or draw the cell with a tile of the base")
                            .c_str());
}

} // namespace

std::optional<TileSet> BaseOf(const Arguments& arguments) {
  if (arguments.base == nullptr) {
    return std::nullopt;
  }
  return LoadTileSetOrFail(arguments.base);
}

// A map picture, drawn or decoded, into its name table and tiles.
Made FromImage(const Arguments& arguments, const DecodedImage& image, int scale) {
  ImportOptions options;
  options.fit = arguments.fit;
  options.autoPalette = arguments.autoPalette;
  if (arguments.palette != nullptr) {
    options.palette = LoadTileSetOrFail(arguments.palette).uPalette;
  }
  options.base = BaseOf(arguments);
  MapPicture map;
  ImportReport report;
  std::vector<std::uint8_t> uMarkedRows;
  const bool drawClashes = arguments.clashPicture != nullptr;
  if (const ImportResult result = ImportMapPicture(image, options, scale, kMaxMapSide, map, report,
                                                   drawClashes ? &uMarkedRows : nullptr);
      result != ImportResult::Imported) {
    // Told first, so that a clash picture that cannot be written leaves the clashes told.
    Tell(MapPictureRefusal(arguments.input, scale, result, report));
    if (drawClashes && report.rowsExamined) {
      WriteOutputs({{arguments.clashPicture, "the picture of --show-clashes", "a PNG picture",
                     Writes{FileKind::Png}, ClashPng(arguments, image, scale, uMarkedRows)}});
    }
    End(EXIT_FAILURE);
  }
  if (arguments.autoPalette) {
    Tell(PaletteNote(arguments.input, report));
  }
  MergeOrFail(arguments, map);
  Made made;
  NamesFault fault;
  if (const NamesResult result = MakeNameTable(map, options.base, arguments.banks, made.table, fault);
      result != NamesResult::Made) {
    Fail(arguments.input, NamesRefusal(result, fault, map.width, map.height).c_str());
  }
  RefuseUnsavedTile(arguments, made.table);
  made.note = MapPictureNote(arguments.input, report, arguments.autoPalette ? "--palette auto" : "--fit");
  made.drawn = true;
  if (drawClashes) {
    made.clashPng = ClashPng(arguments, image, scale, uMarkedRows);
  }
  return made;
}

Made FromPicture(const Arguments& arguments, const std::vector<std::uint8_t>& png) {
  const int scale = arguments.scale == 0 ? 1 : arguments.scale;
  return FromImage(arguments, DecodedPicture(arguments, scale, png), scale);
}
