#include <cstdint>
#include <cstdlib>
#include <vector>

#include "arguments.h"
#include "command_line/program.h"
#include "command_line/reasons.h"
#include "command_line/tile_set_input.h"
#include "picture/tile_picture.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "tileset/tile_set_loader.h"

// zandrel-preview draws the tile set of an SC4 file, a TVK file or a BLOAD image as a PNG
// picture: it reads its arguments, loads the tile set, draws it, writes the picture, and
// reports a failure.

const Program kProgram = {
    "zandrel-preview",
    "usage: zandrel-preview [--scale N] INPUT OUTPUT.png\n",
    "Draws the 256 tiles of the MSX screen 4 tile set in INPUT, an SC4 file (4128 bytes),\n"
    "a TVK file (4392 bytes) or a screen-4 BLOAD image (16391 bytes, its first third), as\n"
    "the PNG picture OUTPUT.png: 16 tiles across and down, each of 8 x 8 pixels, colour 0\n"
    "transparent. Nothing is printed on success (status 0); on a failure one line says\n"
    "what failed and why, followed by the usage line where the command line was wrong\n"
    "(status 1).\n"
    "\n"
    "  --scale N      draw each pixel as an N x N square, N from 1 to 16 (default 4)\n"
    "  -h, --help     print this help\n"
    "      --version  print the version\n",
};

namespace {

// Whatever the names: the picture must never take the place of the only copy of the tiles,
// nor of any other tile set.
void RefuseToReplaceATileSet(const Arguments& arguments) {
  if (AreSameFile(arguments.input, arguments.output)) {
    Fail(arguments.output, "is the input file; the picture would replace the tile set");
  }
  if (const auto reason = TileSetInTheWay(arguments.output, std::nullopt, "a PNG picture")) {
    Fail(arguments.output, reason->text);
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
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  RefuseToReplaceATileSet(arguments);
  Write(arguments.output, DrawTileSet(LoadTileSetOrFail(arguments.input), arguments.scale));
  End(EXIT_SUCCESS);
}
