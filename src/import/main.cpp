#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "import/picture_messages.h"
#include "input_files.h"
#include "messages.h"
#include "picture/clash_picture.h"
#include "picture/picture_import.h"
#include "picture/tile_picture.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "report/reasons.h"
#include "tileset/tile_files.h"

// zandrel-import brings a picture of tiles, or a tile set, back as an SC4 or a TVK file: it
// reads its arguments and every file it is given, makes the tile set, writes the clash picture
// where it is asked for, writes the output, and reports a failure.

namespace {

// The largest picture taken, in either direction: 16 tiles of 8 pixels at the largest scale.
constexpr int kMaxPictureSide = kPictureSide * kMaxScale;

// The options that mean something for a picture only.
void RefusePictureOptions(const Arguments& arguments) {
  const std::pair<bool, const char*> options[] = {
      {arguments.base != nullptr, "--base is for a picture, not the tile set"},
      {arguments.fit, "--fit is for a picture, not the tile set"},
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

void WriteClashes(const char* path, const DecodedImage& image, const ImportReport& report) {
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(DrawClashes(image, report), png, pngFault) != PngResult::Done) {
    Fail(path, pngFault.reason);
  }
  FileFault fault;
  if (WriteFileSafely(path, png.data(), png.size(), fault) != WriteResult::Written) {
    Fail(path, ReasonOf(fault));
  }
}

// Makes `tiles` of the picture; answers what to say once the output is written.
std::string Import(const Arguments& arguments, const std::vector<std::uint8_t>& png, TileSet& tiles) {
  const ImportOptions options = OptionsOf(arguments);
  const DecodedImage image = Decoded(arguments.input, png);
  ImportReport report;
  const ImportResult result = ImportPicture(image, options, tiles, report);
  const bool drawClashes = arguments.clashPicture != nullptr && report.rowsExamined;
  if (result != ImportResult::Imported) {
    // Said first, so that a clash picture that cannot be written leaves the clashes told.
    Tell(RefusalMessage(arguments.input, result, report));
    if (drawClashes) {
      WriteClashes(arguments.clashPicture, image, report);
    }
    std::exit(EXIT_FAILURE);
  }
  if (drawClashes) {
    WriteClashes(arguments.clashPicture, image, report);
  }
  return NoteMessage(arguments.input, report);
}

void WriteOutput(const Arguments& arguments, const TileSet& tiles) {
  FileFault fault;
  const WriteResult result = arguments.format == OutputFormat::Sc4
                                 ? WriteSc4File(arguments.output, tiles, fault)
                                 : WriteTvkFile(arguments.output, tiles, fault);
  if (result != WriteResult::Written) {
    Fail(arguments.output, ReasonOf(fault));
  }
}

} // namespace

int main(int argc, char* argv[]) {
  bool fellBack = false;
  char** args = Utf8Arguments(argc, argv, fellBack);
  if (fellBack) {
    Print(stderr, "zandrel-import: %s\n", kArgumentFallback);
  }
  const Arguments arguments = ParseArguments(argc, args);
  Input input = ReadInput(arguments.input);
  if (!input.picture) {
    RefusePictureOptions(arguments);
  }
  RefuseToReplaceWhatIsRead(arguments);
  std::string done;
  if (input.picture) {
    done = Import(arguments, input.png, input.tiles);
  } else if (arguments.palette != nullptr) {
    input.tiles.uPalette = ReadTileSetFile(arguments.palette, "--palette").uPalette;
  }
  WriteOutput(arguments, input.tiles);
  Tell(done);
  FinishStandardOutput();
  return EXIT_SUCCESS;
}
