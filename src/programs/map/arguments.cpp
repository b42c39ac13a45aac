/*
 * Turns zandrel-map's command line into one checked Arguments, or stops with a usage message.
 * ReadCommandLine splits the words, then each group of options is read and tested against those
 * read before it, so the order of the calls matters: the picture and level options look at the
 * format, the base and the banks. With --tileset a short path returns early, with little more than
 * the input, the scale and the tileset's name set. Code after a FailUsage counts on that call not
 * returning. The pointers kept in Arguments must outlive the local CommandLine.
 */
#include "programs/map/arguments.h"

#include <cstring>

#include "command_line/options.h"
#include "command_line/pack_option.h"
#include "command_line/program.h"
#include "command_line/tile_set_names.h"
#include "names/metatiles.h"
#include "names/name_table.h"
#include "tables/export_formats.h"
#include "tables/identifier.h"
#include "text/ending.h"
#include "text/number.h"

namespace {

// These phrases follow an option's name and "takes" in messages, and most also go into the option
// table, so each must read on from there. They are text only: the limits that are checked are
// passed separately, and both must change together.
constexpr char kScaleNeeds[] = "a whole number from 1 to 16";
constexpr char kEmptyNeeds[] = "a tile number from 0 to 255";
constexpr char kBanksNeeds[] = "1 or 3";
constexpr char kMaxTilesNeeds[] = "a number of tiles from 1 to 256";
constexpr char kWindowNeeds[] =
    "COL,ROW, the cell the window of 32 x 24 cells starts at, or COL,ROW,WxH for a window of W x H cells";
constexpr char kMetatilesNeeds[] = "WxH, a block of W x H cells, each from 1 to 16";

// Whether --tileset is asked for before any "--", which makes TILES the only path.
bool AsksForTileset(int argc, char* argv[]) {
  // Runs on the raw words, because the answer decides which paths ReadCommandLine is to ask for.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      return false;
    }
    // The 10 characters compared include the "=", so a longer name such as "--tilesets" does not
    // match.
    if (std::strcmp(argv[i], "--tileset") == 0 || std::strncmp(argv[i], "--tileset=", 10) == 0) {
      return true;
    }
  }
  return false;
}

// An option that is not given leaves `number` as it was. With a least value of 1, as for --scale
// and --max-tiles, the initial 0 therefore still means "not given".
void ReadNumberOption(const CommandLine& line, const char* option, const char* needs, int least, int most,
                      int& number) {
  if (const char* text = line[option]; text != nullptr && !ReadNumber(text, least, most, number)) {
    const std::string problem = std::string(option) + " takes " + needs + ", not";
    FailUsage(problem.c_str(), text);
  }
}

struct FormatName {
  NamesFormat format;
  const char* name;
  std::optional<ExportFormat> export_; // the export's format of the same text
};

// The rows without an export format cannot match an output's ending in ReadFormat: nam has its own
// test there, and bload is chosen only by --format. A new format needs a row here and its name in
// the messages of ReadFormat.
constexpr FormatName kFormats[] = {
    {NamesFormat::Nam, "nam", std::nullopt},         {NamesFormat::Asm, "asm", ExportFormat::Asm},
    {NamesFormat::Sdas, "sdas", ExportFormat::Sdas}, {NamesFormat::C, "c", ExportFormat::C},
    {NamesFormat::H, "h", ExportFormat::H},          {NamesFormat::Bload, "bload", std::nullopt},
    {NamesFormat::Rom, "rom", ExportFormat::Rom},
};

// --format wins over the ending: once it is given, OUTPUT may be called anything.
void ReadFormat(const CommandLine& line, Arguments& arguments) {
  if (const char* format = line["--format"]) {
    for (const FormatName& entry : kFormats) {
      if (std::strcmp(format, entry.name) == 0) {
        arguments.format = entry.format;
        return;
      }
    }
    FailUsage("--format takes nam, asm, sdas, c, h, bload or rom, not", format);
  }
  if (EndsWith(arguments.output, ".nam")) {
    arguments.format = NamesFormat::Nam;
    return;
  }
  // An ending whose export format has no row in kFormats drops out of the loop to the refusal
  // below.
  if (const auto ending = FormatOfEnding(arguments.output)) {
    for (const FormatName& entry : kFormats) {
      if (entry.export_ == ending) {
        arguments.format = entry.format;
        return;
      }
    }
  }
  FailUsage("OUTPUT must end in .nam, .asm, .z80, .s, .c, .h or .rom, or --format must say what to write:",
            arguments.output);
}

// --palette, --max-tiles and --pack.
void ReadPictureOptions(const CommandLine& line, Arguments& arguments) {
  // Only the exact word "auto" asks for a chosen palette, so a tile set file of that name has to
  // be given as ./auto. The path is then left null, so that no file called "auto" is opened later.
  if (const char* palette = line["--palette"]) {
    arguments.autoPalette = std::strcmp(palette, "auto") == 0;
    arguments.palette = arguments.autoPalette ? nullptr : palette;
    if (arguments.base != nullptr) {
      FailUsage(
          "--palette is for a picture without --base, whose palette it would replace; leave one out for",
          palette);
    }
  }
  arguments.sprites = line.All("--sprites");
  // Must come after --palette is read, since autoPalette is false until then.
  if (!arguments.sprites.empty() && !arguments.autoPalette) {
    FailUsage("--sprites is for --palette auto, which keeps the sheet's colours in the palette it chooses; "
              "give --palette auto for",
              arguments.sprites[0]);
  }
  ReadNumberOption(line, "--max-tiles", kMaxTilesNeeds, 1, kBankTiles, arguments.maxTiles);
  if (const char* pack = line["--pack"]) {
    arguments.pack = PackingNamed(pack);
    if (arguments.format == NamesFormat::Bload) {
      FailUsage("--pack cannot pack a BLOAD screen, as BASIC does not unpack it; choose another format for",
                arguments.output);
    }
  }
}

// "A,B" (or "AxB") as two numbers from 0 (from 1 where `least` says so) to `most`.
bool ReadPair(const char* text, char between, int least, int most, int& first, int& second) {
  // Splits at the first `between`. When the second number fails, `first` may already have been
  // written, so callers must not use either after false.
  const char* split = std::strchr(text, between);
  if (split == nullptr) {
    return false;
  }
  // The first number needs a copy to end it at the separator; the second simply runs to the end of
  // the text.
  const std::string before(text, split);
  return ReadNumber(before.c_str(), least, most, first) && ReadNumber(split + 1, least, most, second);
}

// --window, --metatiles and --metatile-table.
void ReadLevelOptions(const CommandLine& line, Arguments& arguments) {
  if (const char* text = line["--window"]) {
    // COL,ROW then, where given, ,WxH: at least a screen, at most the largest map.
    Window window;
    // Finds the second comma, if there is one. "3,4,40x30" gives the place "3,4" and the size
    // "40x30"; for "3,4" `size` is null and the window keeps the size Window starts with. With no
    // comma at all, ReadPair refuses the text.
    const char* size =
        std::strchr(text, ',') != nullptr ? std::strchr(std::strchr(text, ',') + 1, ',') : nullptr;
    const std::string place = size != nullptr ? std::string(text, size) : std::string(text);
    // A size has to reach 32 x 24 on both sides, so 40x20 is refused. Whether the window lies
    // within the map cannot be told here, as the map's size is not known yet;
    // RefuseWindowPastTheEdge tests that.
    if (!ReadPair(place.c_str(), ',', 0, kMaxMapSide, window.column, window.row) ||
        (size != nullptr && (!ReadPair(size + 1, 'x', 1, kMaxMapSide, window.width, window.height) ||
                             window.width < kScreenWidth || window.height < kScreenHeight))) {
      const std::string most = std::to_string(kMaxMapSide);
      FailUsage((std::string("--window takes ") + kWindowNeeds + " (COL and ROW at most " + most +
                 ", W x H from 32 x 24 to " + most + " x " + most + "), not")
                    .c_str(),
                text);
    }
    arguments.window = window;
  }
  arguments.metatileTable = line["--metatile-table"];
  const char* text = line["--metatiles"];
  // Without --metatiles both sides stay 0, which stands for "not given".
  if (text == nullptr) {
    if (arguments.metatileTable != nullptr) {
      FailUsage("--metatile-table needs --metatiles WxH, the blocks it tells the tiles of, for",
                arguments.metatileTable);
    }
    return;
  }
  if (!ReadPair(text, 'x', 1, kMaxMetatileSide, arguments.metatileWidth, arguments.metatileHeight)) {
    FailUsage((std::string("--metatiles takes ") + kMetatilesNeeds + ", not").c_str(), text);
  }
  if (arguments.format == NamesFormat::Bload) {
    FailUsage(
        "--metatiles is for a level's names (nam, asm, sdas, c, h or rom), as a screen shows tiles, not",
        arguments.output);
  }
  if (arguments.format == NamesFormat::Rom &&
      (arguments.metatileWidth != 2 || arguments.metatileHeight != 2)) {
    FailUsage("--metatiles for a cartridge takes 2x2, the metatiles it scrolls through, not", text);
  }
  // ParseArguments has already refused 2, so a value other than 1 can only be 3, which is why the
  // message may name it outright.
  if (arguments.banks != 1) {
    FailUsage(
        "--metatiles is for one bank, whose tile numbers are the same tiles in every third, not --banks",
        "3");
  }
  // Only nam insists on the table file; the other formats pass without one.
  if (arguments.format == NamesFormat::Nam && arguments.metatileTable == nullptr) {
    FailUsage("--metatiles for a .nam output needs --metatile-table FILE, where the metatiles' tiles are "
              "saved, for",
              arguments.output);
  }
}

} // namespace

Arguments ParseArguments(int argc, char* argv[]) {
  const bool tileset = AsksForTileset(argc, argv);
  const std::vector<const char*> paths =
      tileset ? std::vector<const char*>{"TILES"} : std::vector<const char*>{"INPUT", "OUTPUT"};
  // The phrase says what value an option takes, and --fit has none because only its presence is
  // read. The options marked true may be given more than once and are read with All.
  const CommandLine line = ReadCommandLine(argc, argv,
                                           {{"--base", "a tile set"},
                                            {"--tiles", "a name ending in .sc4 or .tvk"},
                                            {"--banks", kBanksNeeds},
                                            {"--empty", kEmptyNeeds},
                                            {"--scale", kScaleNeeds},
                                            {"--format", "nam"},
                                            {"--name", "a C name"},
                                            {"--layer", "a layer's name", true},
                                            {"--tileset", "a name ending in .tsx"},
                                            {"--show-clashes", "a file name"},
                                            {"--fit", nullptr},
                                            {"--palette", "auto or a tile set"},
                                            {"--sprites", "a sprite sheet", true},
                                            {"--max-tiles", kMaxTilesNeeds},
                                            {"--pack", kPackNeeds},
                                            {"--window", kWindowNeeds},
                                            {"--metatiles", kMetatilesNeeds},
                                            {"--metatile-table", "a file name"}},
                                           paths);
  Arguments arguments;
  arguments.input = line.paths[0];
  // Read before the branch, as --scale serves both ways of running.
  ReadNumberOption(line, "--scale", kScaleNeeds, 1, 16, arguments.scale);
  if (tileset) {
    arguments.tileset = line["--tileset"];
    if (!EndsWith(arguments.tileset, ".tsx")) {
      FailUsage("--tileset takes a name ending in .tsx, not", arguments.tileset);
    }
    // Names every option of the table above except --scale and --tileset. A new option for name
    // tables must be added here too, or it would be silently ignored with --tileset.
    for (const char* other : {"--base", "--tiles", "--banks", "--empty", "--format", "--name", "--layer",
                              "--fit", "--show-clashes", "--palette", "--sprites", "--max-tiles", "--pack",
                              "--window", "--metatiles", "--metatile-table"}) {
      if (line[other] != nullptr) {
        const std::string problem = std::string(other) + " is for a name table, not --tileset";
        FailUsage(problem.c_str(), nullptr);
      }
    }
    return arguments;
  }
  arguments.output = line.paths[1];
  arguments.base = line["--base"];
  arguments.layers = line.All("--layer");
  arguments.layer = arguments.layers.empty() ? nullptr : arguments.layers[0];
  arguments.fit = line["--fit"] != nullptr;
  arguments.clashPicture = line["--show-clashes"];
  ReadNumberOption(line, "--empty", kEmptyNeeds, 0, 255, arguments.empty);
  ReadNumberOption(line, "--banks", kBanksNeeds, 1, 3, arguments.banks);
  // The range from 1 to 3 lets 2 through, so it is refused on its own.
  if (arguments.banks == 2) {
    FailUsage("--banks takes 1 or 3, not", "2");
  }
  // tilesKind says something only where `tiles` is set; otherwise it is just its default.
  if (const char* tiles = line["--tiles"]) {
    const auto kind = TileKindOfName(tiles);
    if (!kind) {
      FailUsage("--tiles takes a name ending in .sc4 or .tvk, not", tiles);
    }
    arguments.tiles = tiles;
    arguments.tilesKind = *kind;
  }
  // The format has to be settled first: the two calls after it refuse combinations such as --pack
  // or --metatiles with bload.
  ReadFormat(line, arguments);
  ReadPictureOptions(line, arguments);
  ReadLevelOptions(line, arguments);
  if (const char* name = line["--name"]) {
    // A name given by the user is refused rather than altered, while one taken from OUTPUT falls
    // back to "map" when nothing usable is left of it.
    if (!IsIdentifier(name)) {
      FailUsage("--name takes a C name (letters, digits and _, not first a digit), not", name);
    }
    arguments.name = name;
  } else {
    arguments.name = IdentifierOfPath(arguments.output);
    if (arguments.name.empty()) {
      arguments.name = "map";
    }
  }
  return arguments;
}
