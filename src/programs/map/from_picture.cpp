#include "programs/map/from_picture.h"

#include "command_line/program.h"
#include "command_line/quoted.h"
#include "command_line/tile_set_input.h"
#include "names/name_table.h"
#include "names/tile_merge.h"
#include "names/window.h"
#include "picture/clash_picture.h"
#include "picture/map_picture.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "programs/map/map_messages.h"
#include "programs/map/names_output.h"
#include "programs/map/run_files.h"
#include "sprite_set/sprite_sheet.h"
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool WholeScreen(const Arguments& arguments) {
  return arguments.banks != 1 || arguments.format == NamesFormat::Bload ||
         arguments.format == NamesFormat::Rom;
}

// Whether the output is one screen and can be nothing larger: three banks and a BLOAD image are,
// but a cartridge may scroll through a level, and a window is cut from a map of any size.
bool ScreenOnly(const Arguments& arguments) {
  return (arguments.banks != 1 || arguments.format == NamesFormat::Bload) && !arguments.window;
}

// The scale at which a picture of `width` x `height` pixels is a whole screen, or 0.
int ScreenScale(int width, int height) {
  const int scale = width / (kScreenWidth * kTileSide);
  const bool fits = scale >= kMinScale && scale <= kMaxScale && width == scale * kScreenWidth * kTileSide &&
                    height == scale * kScreenHeight * kTileSide;
  return fits ? scale : 0;
}

// The least scale from 2 at which a picture of `width` x `height` pixels is a map of at most
// 256 x 256 cells, or 0.
int MapScale(int width, int height) {
  for (int scale = 2; scale <= kMaxScale; ++scale) {
    const int side = kTileSide * scale;
    if (width > 0 && height > 0 && width % side == 0 && height % side == 0 && width / side <= kMaxMapSide &&
        height / side <= kMaxMapSide) {
      return scale;
    }
  }
  return 0;
}

// Where a picture read at scale 1, --scale not given, is a whole screen at another scale, or
// (where it is too large at scale 1) a map, the line that says so, to follow a refusal. A
// whole screen's scale is found, and a drawn map has none.
std::string ScaleHint(const Arguments& arguments, const MapSource& source, int width, int height,
                      bool tooLarge = false) {
  if (arguments.scale != 0 || WholeScreen(arguments) || source.scene != nullptr) {
    return "";
  }
  const std::string prefix = "zandrel-map: " + Quoted(arguments.input) + ": at --scale ";
  if (const int scale = ScreenScale(width, height); scale > 1) {
    return prefix + std::to_string(scale) + " it is a whole screen of 32 x 24 cells\n";
  }
  const int scale = tooLarge ? MapScale(width, height) : 0;
  if (scale == 0) {
    return "";
  }
  const int side = kTileSide * scale;
  return prefix + std::to_string(scale) + " it is a map of " + std::to_string(width / side) + " x " +
         std::to_string(height / side) + " cells\n";
}

// Tells the refusal and the scale that would read the picture as a screen, then ends the run.
[[noreturn]] void FailWithHint(const Arguments& arguments, const MapSource& source,
                               const std::string& refusal, int width, int height) {
  Tell("zandrel-map: " + Quoted(arguments.input) + ": " + refusal + "\n" +
       ScaleHint(arguments, source, width, height));
  End(EXIT_FAILURE);
}

// --max-tiles: the picture's tiles merged down to the number, and what that did told.
void MergeOrFail(const Arguments& arguments, const MapSource& source, MapPicture& map,
                 const DecodedImage& image) {
  if (arguments.maxTiles == 0) {
    return;
  }
  MergeReport report;
  if (const MergeResult result = MergeTiles(map, arguments.banks, arguments.maxTiles, report);
      result != MergeResult::Merged) {
    FailWithHint(arguments, source, MergeRefusal(source, result, report, map.width, map.height), image.width,
                 image.height);
  }
  Tell(MergeNote(arguments.input, source, arguments.maxTiles, report));
}

// The width and height a PNG file's header gives, where it has one.
bool PngSize(const std::vector<std::uint8_t>& png, int& width, int& height) {
  constexpr std::size_t kHeaderEnd = 24;
  if (png.size() < kHeaderEnd || std::string(png.begin() + 12, png.begin() + 16) != "IHDR") {
    return false;
  }
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(png[at]) << 24u | static_cast<std::uint32_t>(png[at + 1]) << 16u |
           static_cast<std::uint32_t>(png[at + 2]) << 8u | static_cast<std::uint32_t>(png[at + 3]);
  };
  if (word(16) > static_cast<std::uint32_t>(kMaxScale * kMaxMapSide * kTileSide) ||
      word(20) > static_cast<std::uint32_t>(kMaxScale * kMaxMapSide * kTileSide)) {
    return false;
  }
  width = static_cast<int>(word(16));
  height = static_cast<int>(word(20));
  return true;
}

// The scale the picture is read at: --scale's, else for a whole screen the one at which the
// picture is 32 x 24 cells (as the import finds a tile set's from its width), else 1.
int ScaleOf(const Arguments& arguments, const std::vector<std::uint8_t>& png) {
  int width = 0;
  int height = 0;
  if (arguments.scale != 0) {
    return arguments.scale;
  }
  if (WholeScreen(arguments) && PngSize(png, width, height) && ScreenScale(width, height) != 0) {
    return ScreenScale(width, height);
  }
  return 1;
}

// A BLOAD screen or a cartridge's, or three banks, are 32 x 24 cells, told before the
// picture's colours are read or a palette is searched for.
void RefuseAnotherScreenSize(const Arguments& arguments, const MapSource& source, const DecodedImage& image,
                             int scale) {
  const int side = kTileSide * scale;
  // A cartridge of one bank scrolls through a level of at least a screen.
  const bool level = arguments.format == NamesFormat::Rom && arguments.banks == 1 &&
                     image.width >= kScreenWidth * side && image.height >= kScreenHeight * side;
  if (!WholeScreen(arguments) || image.width % side != 0 || image.height % side != 0) {
    return;
  }
  NameTable table;
  table.width = image.width / side;
  table.height = image.height / side;
  if (level) {
    RefuseAnotherScreen(arguments, table, true, Whole(source)); // a level too large for one
    return;
  }
  if (table.width == kScreenWidth && table.height == kScreenHeight) {
    return;
  }
  RefuseAnotherScreen(arguments, table, true, Whole(source));
  Fail(arguments.input,
       NamesRefusal(source, NamesResult::NotAScreen, NamesFault{}, table.width, table.height).c_str());
}

// The largest picture the options allow, from its header alone: a whole screen where the output
// is one, else the largest map, each cell 8 x 8 at the scale.
DecodedImage DecodedPicture(const Arguments& arguments, int scale, const std::vector<std::uint8_t>& png) {
  const bool screen = ScreenOnly(arguments);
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
    int width = 0;
    int height = 0;
    if (PngSize(png, width, height)) {
      Tell("zandrel-map: " + Quoted(arguments.input) + ": " + reason + "\n" +
           ScaleHint(arguments, kPictureSource, width, height, true));
      End(EXIT_FAILURE);
    }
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

// The tiles of a picture are saved only where --tiles writes them or the output is a whole
// screen, which holds its tiles; else a base must hold every one, so the name table numbers
// tiles the user already has.
bool TilesSaved(const Arguments& arguments) {
  return arguments.tiles != nullptr || arguments.format == NamesFormat::Bload ||
         arguments.format == NamesFormat::Rom;
}

// Without a base every tile is new, so this is known before the picture is read.
void RefuseUnsavedTiles(const Arguments& arguments) {
  if (TilesSaved(arguments) || arguments.base != nullptr) {
    return;
  }
  Fail(arguments.input, "its tiles would be saved nowhere, as a name table holds only their numbers; give "
                        "--tiles OUT.sc4 (or .tvk) to write them, or --base TILES holding every one");
}

void RefuseUnsavedTile(const Arguments& arguments, const NameTable& table) {
  if (TilesSaved(arguments) || table.firstNewCell < 0) {
    return;
  }
  const std::string cell = "cell (" + std::to_string(table.firstNewCell % table.width) + ", " +
                           std::to_string(table.firstNewCell / table.width) + ")";
  Fail(arguments.input,
       (cell + " shows a tile the base lacks, which would be saved nowhere; give --tiles "
               "OUT.sc4 (or .tvk) to write the tiles, or draw the cell with a tile of the base")
           .c_str());
}

// A picture's window, where one is asked for; a picture that is no grid of cells is left whole
// for the import to refuse as it refuses any.
std::optional<DecodedImage> WindowOf(const Arguments& arguments, const MapSource& source,
                                     const DecodedImage& image, int scale) {
  const int side = kTileSide * scale;
  if (!arguments.window || image.width % side != 0 || image.height % side != 0) {
    return std::nullopt;
  }
  RefuseWindowPastTheEdge(arguments, image.width / side, image.height / side, Whole(source));
  return WindowOfPicture(image, side, *arguments.window);
}

} // namespace

void RefuseWindowPastTheEdge(const Arguments& arguments, int width, int height, const char* whole) {
  if (!arguments.window || WindowFits(*arguments.window, width, height)) {
    return;
  }
  const Window& window = *arguments.window;
  const std::string cells = std::to_string(width) + " x " + std::to_string(height) + " cells";
  const std::string size = std::to_string(window.width) + " x " + std::to_string(window.height) + " cells";
  std::string given = std::to_string(window.column) + "," + std::to_string(window.row);
  if (window.width != kScreenWidth || window.height != kScreenHeight) {
    given += "," + std::to_string(window.width) + "x" + std::to_string(window.height);
  }
  if (width < window.width || height < window.height) {
    Fail(arguments.input,
         ("--window " + given + ": " + whole + " is " + cells + ", smaller than the window of " + size +
          "; leave --window out for the whole of it")
             .c_str());
  }
  Fail(arguments.input, ("--window " + given + " passes " + whole + "'s edge: " + whole + " is " + cells +
                         ", so a window of " + size + " starts at most at " +
                         std::to_string(width - window.width) + "," + std::to_string(height - window.height))
                            .c_str());
}

std::optional<TileSet> BaseOf(const Arguments& arguments) {
  if (arguments.base == nullptr) {
    return std::nullopt;
  }
  return LoadTileSetOrFail(arguments.base);
}

// --sprites: the colours of every sheet given, in the order first met, which the palette keeps
// as its first entries, so that zandrel-sprites matches the sheets to the tile set's palette.
std::vector<Levels> SpriteColours(const std::vector<const char*>& sheets) {
  std::vector<Levels> kept;
  for (const char* path : sheets) {
    const std::vector<std::uint8_t> png = ReadInputFile(path);
    DecodedImage image;
    PngFault pngFault;
    if (DecodePng(png.data(), png.size(), kMaxSheetSide, kMaxSheetSide, image, pngFault) != PngResult::Done) {
      Fail(path, pngFault.reason);
    }
    std::vector<Levels> colours;
    SheetFault fault;
    const SheetResult result = ColoursOfSheet(image, kSmallSprite, colours, fault);
    if (result == SheetResult::PartialFrame) {
      Fail(path, "is no sprite sheet: its sides are no multiples of 8");
    } else if (result == SheetResult::PartialAlpha) {
      Fail(path, ("frame " + std::to_string(fault.frame) + ", pixel (" + std::to_string(fault.x) + ", " +
                  std::to_string(fault.y) + ") has alpha " + std::to_string(fault.colour.alpha) +
                  "; a sprite's pixel is transparent (alpha 0) or opaque (255)")
                     .c_str());
    }
    for (const Levels levels : colours) {
      if (std::find(kept.begin(), kept.end(), levels) == kept.end()) {
        kept.push_back(levels);
      }
    }
    if (kept.size() >= kPaletteColours) {
      Fail(path, ("brings the sprite sheets' colours to " + std::to_string(kept.size()) +
                  " at the MSX2's levels; a palette holds 15")
                     .c_str());
    }
  }
  return kept;
}

// A map picture, drawn or decoded, into its name table and tiles; of its window where one is
// asked for.
Made FromImage(const Arguments& arguments, const MapSource& source, const DecodedImage& whole, int scale) {
  RefuseUnsavedTiles(arguments);
  const std::optional<DecodedImage> window = WindowOf(arguments, source, whole, scale);
  const DecodedImage& image = window ? *window : whole;
  if (const int side = kTileSide * scale; image.width % side == 0 && image.height % side == 0) {
    RefuseBrokenMetatiles(arguments, image.width / side, image.height / side, Whole(source));
  }
  RefuseAnotherScreenSize(arguments, source, image, scale);
  ImportOptions options;
  options.fit = arguments.fit;
  options.autoPalette = arguments.autoPalette;
  options.keptColours = SpriteColours(arguments.sprites);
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
    Tell(MapPictureRefusal(arguments.input, source, scale, result, report) +
         ScaleHint(arguments, source, image.width, image.height));
    if (drawClashes && report.rowsExamined) {
      WriteOutputs({{arguments.clashPicture, "the picture of --show-clashes", "a PNG picture",
                     Writes{FileKind::Png}, ClashPng(arguments, image, scale, uMarkedRows)}});
    }
    End(EXIT_FAILURE);
  }
  if (arguments.autoPalette) {
    Tell(PaletteNote(arguments.input, report));
  }
  MergeOrFail(arguments, source, map, image);
  Made made;
  NamesFault fault;
  if (const NamesResult result = MakeNameTable(map, options.base, arguments.banks, made.table, fault);
      result != NamesResult::Made) {
    FailWithHint(arguments, source, NamesRefusal(source, result, fault, map.width, map.height), image.width,
                 image.height);
  }
  RefuseUnsavedTile(arguments, made.table);
  made.note = MapPictureNote(arguments.input, source, scale, report,
                             arguments.autoPalette ? "--palette auto" : "--fit");
  made.drawn = true;
  if (drawClashes) {
    made.clashPng = ClashPng(arguments, image, scale, uMarkedRows);
  }
  return made;
}

Made FromPicture(const Arguments& arguments, const std::vector<std::uint8_t>& png) {
  const int scale = ScaleOf(arguments, png);
  return FromImage(arguments, kPictureSource, DecodedPicture(arguments, scale, png), scale);
}
