#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "command_line/program.h"
#include "command_line/reasons.h"
#include "input_files.h"
#include "pack_order/pack_order.h"
#include "picture/clash_picture.h"
#include "picture/picture_import.h"
#include "picture/tile_picture.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "programs/import/picture_messages.h"
#include "run_files/run_files.h"

// zandrel-import brings a picture of tiles, or a tile set, back as an SC4 or a TVK file: it
// reads its arguments and every file it is given, makes the tile set, writes the output and the
// clash picture where it is asked for, both or neither, and reports a failure.

const Program kProgram = {
    "zandrel-import",
    "usage: zandrel-import [--base FILE] [--palette FILE|auto] [--fit] [--show-clashes PICTURE.png] "
    "[--order O] INPUT OUTPUT\n",
    "Reads INPUT, a PNG picture of MSX screen 4 tiles as zandrel-preview draws them, or a\n"
    "tile set (an SC4 or a TVK file), and writes it as the tile set OUTPUT: an SC4 file\n"
    "where OUTPUT ends in .sc4, a TVK file where it ends in .tvk. A picture is 128 x s\n"
    "pixels wide, s from 1 to 16, and 8 x s high for each row of 16 tiles, at most 16\n"
    "rows; each tile row of 8 pixels may hold two colours. Nothing is printed on success\n"
    "(status 0) but lines that say what changed unasked: opaque pixels of index 0 taken as\n"
    "transparent, the rows --fit (or --palette auto) changed, the rows changed from --base.\n"
    "On a failure, what failed and why (status 1).\n"
    "\n"
    "  --base FILE                 the tile set (SC4 or TVK, not a picture) the picture\n"
    "                              was drawn from: its palette,\n"
    "                              and its bytes wherever the picture leaves them as\n"
    "                              they were\n"
    "  --palette FILE              the palette of this SC4 or TVK file\n"
    "  --palette auto              the 15 colours that show the picture closest, each\n"
    "                              row fitted to them; prints the mean distance\n"
    "  --fit                       take the closest two colours where a row holds more\n"
    "                              or a colour off the palette\n"
    "  --order O                   own: each row's bytes as the import makes them\n"
    "                              (the default); pack: of the same pixels, those that\n"
    "                              pack smallest in ZX0\n"
    "  --show-clashes PICTURE.png  draw the rows that hold more than two colours or one\n"
    "                              off the palette\n"
    "  -h, --help                  print this help\n"
    "      --version               print the version\n",
};

namespace {

// The largest picture taken, in either direction: 16 tiles of 8 pixels at the largest scale.
constexpr int kMaxPictureSide = kPictureSide * kMaxScale;

// The options that mean something for a picture only.
void RefusePictureOptions(const Arguments& arguments) {
  const std::pair<bool, const char*> options[] = {
      {arguments.base != nullptr, "--base is for a picture, not the tile set"},
      {arguments.fit, "--fit is for a picture, not the tile set"},
      {arguments.autoPalette, "--palette auto is for a picture, not the tile set"},
      {arguments.clashPicture != nullptr, "--show-clashes is for a picture, not the tile set"},
  };
  for (const auto& [given, problem] : options) {
    if (given) {
      FailUsage(problem, arguments.input);
    }
  }
}

// A file the run writes may not be one it reads, which would be lost on a failure, but the
// output may be the base: a picture is brought back into the tile set it was drawn from.
void RefuseToReplaceWhatIsRead(const Arguments& arguments) {
  if (AreSameFile(arguments.output, arguments.input)) {
    Fail(arguments.output, "the output would replace the input");
  }
  // The base may be the output, edited in place; the palette file may not.
  if (arguments.palette != nullptr && AreSameFile(arguments.output, arguments.palette)) {
    Fail(arguments.output, "the output would replace the palette file");
  }
  if (arguments.clashPicture == nullptr) {
    return;
  }
  const std::pair<const char*, const char*> others[] = {
      {arguments.input, "the picture of --show-clashes would replace the input"},
      {arguments.base, "the picture of --show-clashes would replace the base"},
      {arguments.palette, "the picture of --show-clashes would replace the palette file"},
      {arguments.output, "the picture of --show-clashes would replace the output"},
  };
  // The same name counts too where no file has it yet, as for an output still to be made.
  for (const auto& [other, reason] : others) {
    if (other != nullptr &&
        (AreSameFile(arguments.clashPicture, other) || std::strcmp(arguments.clashPicture, other) == 0)) {
      Fail(arguments.clashPicture, reason);
    }
  }
}

ImportOptions OptionsOf(const Arguments& arguments) {
  ImportOptions options;
  options.fit = arguments.fit;
  options.autoPalette = arguments.autoPalette;
  if (arguments.base != nullptr) {
    options.base = ReadTileSetFile(arguments.base, "--base");
  }
  if (arguments.palette != nullptr) {
    options.palette = ReadTileSetFile(arguments.palette, "--palette").uPalette;
  }
  return options;
}

DecodedImage Decoded(const char* path, const std::vector<std::uint8_t>& png) {
  DecodedImage image;
  PngFault fault;
  if (DecodePng(png.data(), png.size(), kMaxPictureSide, kMaxPictureSide, image, fault) != PngResult::Done) {
    Fail(path, fault.reason);
  }
  return image;
}

// The tile set, and the picture of --show-clashes where it is asked for, their bytes still to be
// made; none may take the place of a file of another kind, nor the other.
std::vector<RunOutput> PlannedOutputs(const Arguments& arguments) {
  std::vector<RunOutput> outputs = {{arguments.output,
                                     "the output",
                                     arguments.format == TileKind::Sc4 ? "an SC4 tile set" : "a TVK tile set",
                                     WritesTileSet(arguments.format),
                                     {},
                                     arguments.base}};
  if (arguments.clashPicture != nullptr) {
    outputs.push_back({arguments.clashPicture,
                       "the picture of --show-clashes",
                       "a PNG picture",
                       Writes{FileKind::Png},
                       {}});
  }
  RefuseOutputsInTheWay(outputs);
  return outputs;
}

std::vector<std::uint8_t> ClashesPng(const char* path, const DecodedImage& image,
                                     const ImportReport& report) {
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(DrawClashes(image, report), png, pngFault) != PngResult::Done) {
    Fail(path, pngFault.reason);
  }
  return png;
}

// Makes `tiles` of the picture, and the clash picture where it is asked for as the last of
// `outputs`; answers what to say once the outputs are written.
std::string Import(const Arguments& arguments, const std::vector<std::uint8_t>& png, TileSet& tiles,
                   std::vector<RunOutput>& outputs) {
  const ImportOptions options = OptionsOf(arguments);
  const DecodedImage image = Decoded(arguments.input, png);
  ImportReport report;
  const ImportResult result = ImportPicture(image, options, tiles, report);
  const bool drawClashes = arguments.clashPicture != nullptr && report.rowsExamined;
  if (result != ImportResult::Imported) {
    // Said first, so that a clash picture that cannot be written leaves the clashes told.
    Tell(RefusalMessage(arguments.input, result, report));
    if (drawClashes) {
      outputs.back().bytes = ClashesPng(arguments.clashPicture, image, report);
      WriteOutputs({outputs.back()});
    }
    End(EXIT_FAILURE);
  }
  if (drawClashes) {
    outputs.back().bytes = ClashesPng(arguments.clashPicture, image, report);
  } else if (arguments.clashPicture != nullptr) {
    outputs.pop_back(); // no row was looked at, so there is nothing to draw
  }
  // --palette auto fits every row, --fit or not, so the rows it changed are its own.
  const char* fitter = arguments.autoPalette ? "--palette auto" : "--fit";
  return NoteMessage(arguments.input, report, fitter) +
         (arguments.autoPalette ? DistanceMessage(arguments.input, report) : std::string());
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  Input input = ReadInput(arguments.input);
  if (!input.picture) {
    RefusePictureOptions(arguments);
  }
  RefuseToReplaceWhatIsRead(arguments);
  std::vector<RunOutput> outputs = PlannedOutputs(arguments);
  std::string done;
  if (input.picture) {
    done = Import(arguments, input.png, input.tiles, outputs);
  } else if (arguments.palette != nullptr) {
    input.tiles.uPalette = ReadTileSetFile(arguments.palette, "--palette").uPalette;
  }
  if (arguments.packOrder) {
    input.tiles = PackOrderOf(input.tiles);
  }
  outputs[0].bytes = TileSetBytes(arguments.format, input.tiles);
  WriteOutputs(outputs);
  Tell(done);
  End(EXIT_SUCCESS);
}
