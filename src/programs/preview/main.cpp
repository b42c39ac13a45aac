#include <cstdint>
#include <cstdlib>
#include <vector>

#include "arguments.h"
#include "command_line/program.h"
#include "command_line/tile_set_input.h"
#include "picture/tile_picture.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "run_files/run_files.h"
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
// nor of a file of another kind.
std::vector<RunOutput> PlannedOutput(const Arguments& arguments) {
  if (AreSameFile(arguments.input, arguments.output)) {
    Fail(arguments.output, "is the input file; the picture would replace the tile set");
  }
  std::vector<RunOutput> outputs = {
      {arguments.output, "the picture", "a PNG picture", Writes{FileKind::Png}, {}}};
  RefuseOutputsInTheWay(outputs);
  return outputs;
}

// Encodes the whole picture before the output is touched, so a failure to encode leaves it as
// it was.
void Write(std::vector<RunOutput>& outputs, const IndexedImage& picture) {
  PngFault pngFault;
  if (EncodePng(picture, outputs[0].bytes, pngFault) != PngResult::Done) {
    Fail(outputs[0].path.c_str(), pngFault.reason);
  }
  WriteOutputs(outputs);
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  std::vector<RunOutput> outputs = PlannedOutput(arguments);
  Write(outputs, DrawTileSet(LoadTileSetOrFail(arguments.input), arguments.scale));
  End(EXIT_SUCCESS);
}
