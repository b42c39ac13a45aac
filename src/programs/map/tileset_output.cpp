/*
 * Draws a tile set as a PNG sheet and writes it together with a Tiled tileset that names it. The
 * names are checked and the outputs compared with the input before anything is drawn, and both
 * files go to WriteOutputs in one call at the end.
 */
#include "programs/map/tileset_output.h"

#include "command_line/program.h"
#include "command_line/tile_set_input.h"
#include "picture/tile_picture.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "png/png_software.h"
#include "programs/map/run_files.h"
#include "tiled/tiled_tileset.h"
#include <cerrno>
#include <string>
#include <vector>

namespace {

// OUT.png is not named on the command line, so it may take the place only of a tile sheet that
// an earlier --tileset wrote, never of a picture of the user's.
void RefuseToReplaceAPicture(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  FileFault fault;
  const ReadResult result = ReadWholeFile(path.c_str(), kMaxInputBytes, bytes, fault);
  // Only a file that does not exist, or one read and found to carry the program's own software
  // text, may be written over. One that cannot be opened for another reason is refused, as nobody
  // can tell what it holds.
  if ((result == ReadResult::CannotOpen && fault.error == ENOENT) ||
      (result == ReadResult::Read && HasSoftwareText(bytes.data(), bytes.size(), kTilesetSoftware))) {
    return;
  }
  Fail(path.c_str(), "is there, and not a tile sheet that --tileset wrote, so the tileset's picture would "
                     "replace it; move it, or name OUT.tsx elsewhere");
}

} // namespace

// Writes OUT.png and OUT.tsx, which names it.
void MakeTileset(const Arguments& arguments) {
  const TileSet tiles = LoadTileSetOrFail(arguments.input);
  const int scale = arguments.scale == 0 ? kTilesetScale : arguments.scale;
  std::string picturePath = arguments.tileset;
  // Swaps the last four characters, so the name must end in an extension of that length:
  // maps/a.tsx gives maps/a.png.
  picturePath.replace(picturePath.size() - 4, 4, ".png");
  const std::size_t slash = picturePath.find_last_of(kDirectorySeparators);
  // The directory is dropped because the picture lies beside the tileset that names it.
  const std::string pictureName = slash == std::string::npos ? picturePath : picturePath.substr(slash + 1);
  std::string text;
  if (!WriteTiledTileset(pictureName.c_str(), scale, text)) {
    Fail(arguments.tileset,
         "its name cannot stand in a Tiled tileset: it is not UTF-8, or holds a control character");
  }
  // Both names are compared with the input, since the picture's is derived and could also hit it.
  for (const char* path : {arguments.tileset, picturePath.c_str()}) {
    if (AreSameFile(path, arguments.input)) {
      Fail(path, "would replace the tile set");
    }
  }
  std::vector<RunOutput> outputs = {
      {picturePath, "the tileset's picture", "the picture of a Tiled tileset", Writes{FileKind::Png}, {}},
      {arguments.tileset, "the tileset", "a Tiled tileset", Writes{FileKind::TiledTileset}, {}}};
  RefuseOutputsInTheWay(outputs);
  RefuseToReplaceAPicture(picturePath);
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(DrawTileSet(tiles, scale), png, pngFault) != PngResult::Done) {
    Fail(picturePath.c_str(), pngFault.reason);
  }
  // This mark is what lets a later run replace the sheet.
  if (!AddSoftwareText(png, kTilesetSoftware)) {
    Fail(picturePath.c_str(), "the PNG library wrote no header");
  }
  outputs[0].bytes = png;
  outputs[1].bytes.assign(text.begin(), text.end());
  WriteOutputs(outputs);
}
