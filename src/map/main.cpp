#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "command_line/program.h"
#include "command_line/reasons.h"
#include "command_line/tile_set_input.h"
#include "map/map_messages.h"
#include "names/name_table.h"
#include "names/tile_merge.h"
#include "picture/map_picture.h"
#include "picture/tile_picture.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "tables/table.h"
#include "tables/text_tables.h"
#include "tiled/tiled_map.h"
#include "tiled/tiled_tileset.h"
#include "tileset/bload_format.h"
#include "tileset/sc4_writer.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_writer.h"
#include "zx0/zx0_pack.h"

// zandrel-map makes a screen or a level, drawn as a picture or laid out in Tiled, into a name
// table and its tiles; or writes the Tiled tileset a map is laid out with. Everything is read
// and made before the first file is written.

const Program kProgram = {
    "zandrel-map",
    "usage: zandrel-map [--base TILES] [--tiles OUT_TILES] [--banks 1|3] [--empty N] [--scale S]\n"
    "                   [--fit] [--palette auto|FILE] [--max-tiles N] [--layer NAME]\n"
    "                   [--format F] [--name NAME] [--pack P] INPUT OUTPUT\n"
    "       zandrel-map --tileset OUT.tsx [--scale S] TILES\n",
    "Reads INPUT, a PNG picture of a screen or a map (8 x S pixels a tile) or a Tiled map\n"
    "(.tmx, .tmj or .json), and writes its name table as OUTPUT: one byte a cell, row by\n"
    "row (.nam), as source text (.asm, .z80, .s, .c, .h), or with --format bload the\n"
    "whole 32 x 24 screen as MSX-BASIC BLOADs it. Cells of the same pixels are one tile,\n"
    "numbered as they first appear.\n"
    "Nothing is printed on success (status 0); on a failure what failed and why (status 1),\n"
    "and nothing is written.\n"
    "\n"
    "  --base TILES       keep the numbers of this tile set's tiles; new tiles take its\n"
    "                     free ones (the tiles of a Tiled map)\n"
    "  --tiles OUT_TILES  write the tiles too (.sc4 or .tvk)\n"
    "  --banks 1|3        3: each third of a 32 x 24 screen has its own 256 tiles\n"
    "  --empty N          the tile of an empty cell of a Tiled map (default 0)\n"
    "  --scale S          each pixel of the picture is S x S (1 to 16, default 1; for\n"
    "                     --tileset, default 4)\n"
    "  --fit              take the closest two colours where a row holds more\n"
    "  --palette auto     choose the 15 colours that show the picture closest, and fit\n"
    "                     every row to them; prints the mean distance\n"
    "  --palette FILE     the palette of this tile set\n"
    "  --max-tiles N      merge the closest tiles until each bank uses at most N\n"
    "  --layer NAME       the tile layer of a Tiled map that has several\n"
    "  --format F         nam, asm, sdas, c, h or bload; else by OUTPUT's ending\n"
    "  --name NAME        the name of the table in source outputs (default OUTPUT's)\n"
    "  --pack P           the name table as one ZX0 stream: P is zx0 or zx0-classic;\n"
    "                     source outputs name it NAME_names_zx0; not for bload\n"
    "  --tileset OUT.tsx  write a Tiled tileset of TILES, its picture as OUT.png beside it\n"
    "  -h, --help         print this help\n"
    "      --version      print the version\n",
};

namespace {

constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20u;
constexpr int kMaxPictureSide = kMaxMapSide * kTileSide * kMaxScale;
// Where a name's directory ends, as a map names its tileset and as the user names OUT.tsx: a
// slash, or on Windows a backslash too, which a map written there may hold.
constexpr char kDirectorySeparators[] = "/\\";

std::vector<std::uint8_t> ReadInputFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  FileFault fault;
  if (ReadWholeFile(path, kMaxInputBytes, bytes, fault) != ReadResult::Read) {
    Fail(path, ReasonOf(fault));
  }
  return bytes;
}

std::optional<TileSet> BaseOf(const Arguments& arguments) {
  if (arguments.base == nullptr) {
    return std::nullopt;
  }
  return LoadTileSetOrFail(arguments.base);
}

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

NameTable FromPicture(const Arguments& arguments, const std::vector<std::uint8_t>& png) {
  DecodedImage image;
  PngFault pngFault;
  if (DecodePng(png.data(), png.size(), kMaxPictureSide, kMaxPictureSide, image, pngFault) !=
      PngResult::Done) {
    Fail(arguments.input, pngFault.reason);
  }
  ImportOptions options;
  options.fit = arguments.fit;
  options.autoPalette = arguments.autoPalette;
  if (arguments.palette != nullptr) {
    options.palette = LoadTileSetOrFail(arguments.palette).uPalette;
  }
  options.base = BaseOf(arguments);
  const int scale = arguments.scale == 0 ? 1 : arguments.scale;
  MapPicture map;
  ImportReport report;
  if (const ImportResult result = ImportMapPicture(image, options, scale, kMaxMapSide, map, report);
      result != ImportResult::Imported) {
    Tell(MapPictureRefusal(arguments.input, scale, result, report));
    End(EXIT_FAILURE);
  }
  if (arguments.autoPalette) {
    Tell(PaletteNote(arguments.input, report));
  }
  MergeOrFail(arguments, map);
  NameTable table;
  NamesFault fault;
  if (const NamesResult result = MakeNameTable(map, options.base, arguments.banks, table, fault);
      result != NamesResult::Made) {
    Fail(arguments.input, NamesRefusal(result, fault, map.width, map.height).c_str());
  }
  return table;
}

// A file the map names, relative to the map's own directory.
std::string BesideMap(const char* mapPath, const std::string& name) {
  const std::string path = mapPath;
  const std::size_t slash = path.find_last_of(kDirectorySeparators);
  if (slash == std::string::npos || name.empty() || name[0] == '/') {
    return name;
  }
  return path.substr(0, slash + 1) + name;
}

void CheckTileset(const char* mapPath, const TiledMap& map) {
  if (map.tilesetSource.empty()) {
    return;
  }
  const std::string path = BesideMap(mapPath, map.tilesetSource);
  const auto syntax = TiledSyntaxOfName(path.c_str());
  if (!syntax) {
    Fail(path.c_str(), "is no Tiled tileset the map can name: a tileset ends in .tsx, .tsj or .json");
  }
  const std::vector<std::uint8_t> bytes = ReadInputFile(path.c_str());
  MapFault fault;
  if (CheckTiledTileset(bytes.data(), bytes.size(), *syntax, map.scale, fault) != MapResult::Read) {
    Fail(path.c_str(), fault.reason);
  }
}

NameTable FromTiled(const Arguments& arguments, TiledSyntax syntax, const std::vector<std::uint8_t>& bytes) {
  if (arguments.autoPalette || arguments.palette != nullptr || arguments.maxTiles != 0) {
    FailUsage("--palette and --max-tiles are for a picture, not a Tiled map:", arguments.input);
  }
  TiledMap map;
  MapFault fault;
  const MapResult result = ReadTiledMap(bytes.data(), bytes.size(), syntax, arguments.layer,
                                        static_cast<std::uint8_t>(arguments.empty), map, fault);
  if (result == MapResult::TwoLayers && arguments.layer == nullptr) {
    Fail(arguments.input, (std::string(fault.reason) + " with --layer NAME").c_str());
  }
  if (result != MapResult::Read) {
    Fail(arguments.input, fault.reason);
  }
  CheckTileset(arguments.input, map);
  if (arguments.banks != 1 && (map.width != kScreenWidth || map.height != kScreenHeight)) {
    Fail(arguments.input, NamesRefusal(NamesResult::NotAScreen, NamesFault{}, map.width, map.height).c_str());
  }
  if (arguments.tiles != nullptr && arguments.base == nullptr) {
    FailUsage("--tiles for a Tiled map needs --base TILES, the tiles the map is laid out with", nullptr);
  }
  NameTable table;
  table.width = map.width;
  table.height = map.height;
  table.uNames = map.names;
  table.bankCount = arguments.banks;
  if (const auto base = BaseOf(arguments)) {
    for (int bank = 0; bank < arguments.banks; ++bank) {
      table.tiles[static_cast<std::size_t>(bank)] = *base;
    }
  }
  return table;
}

// "tiles.sc4" as "tiles-2.sc4" for bank 2.
std::string BankFileName(const char* path, int bank) {
  const std::string name = path;
  const std::size_t dot = name.size() - 4; // the ending is .sc4 or .tvk
  return name.substr(0, dot) + "-" + std::to_string(bank) + name.substr(dot);
}

std::vector<std::string> TilesPaths(const Arguments& arguments) {
  std::vector<std::string> paths;
  if (arguments.tiles == nullptr) {
    return paths;
  }
  if (arguments.banks == 1) {
    paths.emplace_back(arguments.tiles);
  } else {
    for (int bank = 1; bank <= kMaxBanks; ++bank) {
      paths.push_back(BankFileName(arguments.tiles, bank));
    }
  }
  return paths;
}

// No output may take the place of a file the run reads, nor of one another, nor of a tile set
// where it writes no tiles.
void RefuseToReplaceWhatIsRead(const Arguments& arguments, const std::vector<std::string>& tilesPaths) {
  std::vector<const char*> read = {arguments.input};
  if (arguments.base != nullptr) {
    read.push_back(arguments.base);
  }
  for (const char* input : read) {
    if (AreSameFile(arguments.output, input)) {
      Fail(arguments.output, "the output would replace a file the run reads");
    }
    for (const std::string& tiles : tilesPaths) {
      if (AreSameFile(tiles.c_str(), input)) {
        Fail(tiles.c_str(), "the tiles would replace a file the run reads");
      }
    }
  }
  // A BLOAD screen may replace one; any other output no tile set.
  const auto writing =
      arguments.format == NamesFormat::Bload ? std::optional<TileKind>(TileKind::Bload) : std::nullopt;
  if (const auto reason = TileSetInTheWay(arguments.output, writing, "a name table")) {
    Fail(arguments.output, reason->text);
  }
  for (const std::string& tiles : tilesPaths) {
    if (tiles == arguments.output || AreSameFile(tiles.c_str(), arguments.output)) {
      Fail(tiles.c_str(), "the tiles would replace the output");
    }
    if (const auto reason = TileSetInTheWay(tiles.c_str(), arguments.tilesKind, "the tiles")) {
      Fail(tiles.c_str(), reason->text);
    }
  }
}

void WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  FileFault fault;
  if (WriteFileSafely(path, bytes.data(), bytes.size(), fault) != WriteResult::Written) {
    Fail(path, ReasonOf(fault));
  }
}

void WriteTiles(const char* path, TileKind kind, const TileSet& tiles) {
  FileFault fault;
  const WriteResult result =
      kind == TileKind::Sc4 ? WriteSc4File(path, tiles, fault) : WriteTvkFile(path, tiles, fault);
  if (result != WriteResult::Written) {
    Fail(path, ReasonOf(fault));
  }
}

TextStyle StyleOf(NamesFormat format) {
  switch (format) {
  case NamesFormat::Asm:
    return TextStyle::Asm;
  case NamesFormat::Sdas:
    return TextStyle::Sdas;
  case NamesFormat::C:
    return TextStyle::C;
  case NamesFormat::Nam:
  case NamesFormat::Bload:
  case NamesFormat::H:
    break;
  }
  return TextStyle::H;
}

// The whole screen: the name table, each third's tiles (the same tiles in every third where
// there is one bank).
std::vector<std::uint8_t> ScreenBytes(const NameTable& table) {
  std::array<TileSet, kScreenThirds> thirds{};
  for (std::size_t third = 0; third < kScreenThirds; ++third) {
    thirds[third] = table.tiles[table.bankCount == 1 ? 0 : third];
  }
  std::vector<std::uint8_t> bytes(kBloadFileSize);
  WriteScreenBload(thirds, table.uNames.data(), bytes.data());
  return bytes;
}

std::vector<std::uint8_t> OutputBytes(const Arguments& arguments, const NameTable& table) {
  if (arguments.format == NamesFormat::Nam) {
    return arguments.pack ? PackZx0(table.uNames.data(), table.uNames.size(), *arguments.pack) : table.uNames;
  }
  if (arguments.format == NamesFormat::Bload) {
    return ScreenBytes(table);
  }
  const Table names{"names", table.uNames, "row", static_cast<std::size_t>(table.width)};
  TextAbout about;
  about.what = "an MSX screen 4 name table of " + std::to_string(table.width) + " x " +
               std::to_string(table.height) + " tiles";
  about.maker = "zandrel-map";
  about.measures = {{"names_width", static_cast<std::size_t>(table.width)},
                    {"names_height", static_cast<std::size_t>(table.height)}};
  const std::vector<Table> tables =
      arguments.pack ? PackedTables({names}, *arguments.pack) : std::vector{names};
  const FileBytes text = TablesText(StyleOf(arguments.format), arguments.name, tables, about);
  std::vector<std::uint8_t> bytes(text.size);
  std::copy_n(text.data.get(), text.size, bytes.begin());
  return bytes;
}

// A BLOAD screen is the whole screen, and shows the picture's tiles only where there are any.
void RefuseAnotherScreen(const Arguments& arguments, const NameTable& table, bool picture) {
  if (arguments.format != NamesFormat::Bload) {
    return;
  }
  if (table.width != kScreenWidth || table.height != kScreenHeight) {
    Fail(arguments.input, ("the map is " + std::to_string(table.width) + " x " +
                           std::to_string(table.height) + " cells; a bload screen is 32 x 24")
                              .c_str());
  }
  if (!picture && arguments.base == nullptr) {
    FailUsage("a bload screen of a Tiled map needs --base TILES, the tiles the map is laid out with",
              nullptr);
  }
}

void MakeNames(const Arguments& arguments) {
  const std::vector<std::string> tilesPaths = TilesPaths(arguments);
  RefuseToReplaceWhatIsRead(arguments, tilesPaths);
  const std::vector<std::uint8_t> bytes = ReadInputFile(arguments.input);
  NameTable table;
  const bool picture = HasPngSignature(bytes.data(), bytes.size());
  if (picture) {
    table = FromPicture(arguments, bytes);
  } else if (const auto syntax = TiledSyntaxOfName(arguments.input)) {
    table = FromTiled(arguments, *syntax, bytes);
  } else {
    Fail(arguments.input, "is neither a PNG picture (no PNG signature) nor a Tiled map (.tmx, .tmj, .json)");
  }
  RefuseAnotherScreen(arguments, table, picture);
  WriteBytes(arguments.output, OutputBytes(arguments, table));
  for (std::size_t bank = 0; bank < tilesPaths.size(); ++bank) {
    WriteTiles(tilesPaths[bank].c_str(), arguments.tilesKind, table.tiles[bank]);
  }
}

// Writes OUT.png, then OUT.tsx, which names it.
void MakeTileset(const Arguments& arguments) {
  const TileSet tiles = LoadTileSetOrFail(arguments.input);
  const int scale = arguments.scale == 0 ? kTilesetScale : arguments.scale;
  std::string picturePath = arguments.tileset;
  picturePath.replace(picturePath.size() - 4, 4, ".png");
  const std::size_t slash = picturePath.find_last_of(kDirectorySeparators);
  const std::string pictureName = slash == std::string::npos ? picturePath : picturePath.substr(slash + 1);
  std::string text;
  if (!WriteTiledTileset(pictureName.c_str(), scale, text)) {
    Fail(arguments.tileset,
         "its name cannot stand in a Tiled tileset: it is not UTF-8, or holds a control character");
  }
  for (const char* path : {arguments.tileset, picturePath.c_str()}) {
    if (AreSameFile(path, arguments.input)) {
      Fail(path, "would replace the tile set");
    }
    if (const auto reason = TileSetInTheWay(path, std::nullopt, "a Tiled tileset")) {
      Fail(path, reason->text);
    }
  }
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(DrawTileSet(tiles, scale), png, pngFault) != PngResult::Done) {
    Fail(picturePath.c_str(), pngFault.reason);
  }
  WriteBytes(picturePath.c_str(), png);
  WriteBytes(arguments.tileset, std::vector<std::uint8_t>(text.begin(), text.end()));
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  if (arguments.tileset != nullptr) {
    MakeTileset(arguments);
  } else {
    MakeNames(arguments);
  }
  End(EXIT_SUCCESS);
}
