#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "command_line/program.h"
#include "command_line/reasons.h"
#include "command_line/tile_set_input.h"
#include "map/map_messages.h"
#include "map_render/map_render.h"
#include "names/name_table.h"
#include "names/tile_merge.h"
#include "picture/clash_picture.h"
#include "picture/map_picture.h"
#include "picture/tile_picture.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "png/png_software.h"
#include "tables/cartridge.h"
#include "tables/table.h"
#include "tables/text_tables.h"
#include "tiled/tiled_map.h"
#include "tiled/tiled_tileset.h"
#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_format.h"
#include "zx0/zx0_pack.h"

// zandrel-map makes a screen or a level, drawn as a picture or laid out in Tiled, into a name
// table and its tiles; or writes the Tiled tileset a map is laid out with. Everything is read
// and made before the first file is written, and the outputs are written all together or not
// at all.

const Program kProgram = {
    "zandrel-map",
    "usage: zandrel-map [--base TILES] [--tiles OUT_TILES] [--banks 1|3] [--empty N] [--scale S]\n"
    "                   [--fit] [--show-clashes PICTURE.png] [--palette auto|FILE]\n"
    "                   [--max-tiles N] [--layer NAME] [--format F] [--name NAME] [--pack P]\n"
    "                   INPUT OUTPUT\n"
    "       zandrel-map --tileset OUT.tsx [--scale S] TILES\n",
    "Reads INPUT, a PNG picture of a screen or a map (8 x S pixels a tile) or a Tiled map\n"
    "(.tmx, .tmj or .json: one of --tileset's tileset keeps its gids as the tiles'\n"
    "numbers, any other is drawn from its tilesets' pictures, every visible layer, and\n"
    "read as a picture), and writes its name table as OUTPUT: one byte a cell, row by\n"
    "row (.nam), as source text (.asm, .z80, .s, .c, .h), or with --format bload the\n"
    "whole 32 x 24 screen as MSX-BASIC BLOADs it, or with .rom a 16 KiB MSX2 cartridge\n"
    "that shows the screen. Cells of the same pixels are one tile,\n"
    "numbered as they first appear.\n"
    "On success only the rows --fit changed are told (status 0); on a failure what failed\n"
    "and why (status 1), and nothing is written.\n"
    "\n"
    "  --base TILES       keep the numbers of this tile set's tiles; new tiles take its\n"
    "                     free ones (the tiles of a map of --tileset's tileset); a\n"
    "                     picture's tile the base lacks needs --tiles\n"
    "  --tiles OUT_TILES  write the tiles too (.sc4 or .tvk); it may be the base\n"
    "  --banks 1|3        3: each third of a 32 x 24 screen has its own 256 tiles\n"
    "  --empty N          the tile of an empty cell of a Tiled map (default 0)\n"
    "  --scale S          each pixel of the picture is S x S (1 to 16, default 1; for\n"
    "                     --tileset, default 4)\n"
    "  --fit              take the closest two colours where a row holds more\n"
    "  --show-clashes PICTURE.png  draw the rows that hold more than two colours or one\n"
    "                     off the palette as they are, the rest dimmed\n"
    "  --palette auto     choose the 15 colours that show the picture closest, and fit\n"
    "                     every row to them; prints the mean distance\n"
    "  --palette FILE     the palette of this tile set\n"
    "  --max-tiles N      merge the closest tiles until each bank uses at most N\n"
    "  --layer NAME       the tile layer of a Tiled map that has several; for a map\n"
    "                     drawn from its tilesets' pictures, the layers to draw\n"
    "                     (given again for each)\n"
    "  --format F         nam, asm, sdas, c, h, bload or rom; else by OUTPUT's ending\n"
    "  --name NAME        the name of the table in source outputs (default OUTPUT's)\n"
    "  --pack P           the name table, or a cartridge's tables, as ZX0 streams: P is\n"
    "                     zx0 or zx0-classic; source outputs name it NAME_names_zx0; not\n"
    "                     for bload\n"
    "  --tileset OUT.tsx  write a Tiled tileset of TILES, its picture as OUT.png beside it\n"
    "                     (where no file is, or over an OUT.png --tileset wrote)\n"
    "  -h, --help         print this help\n"
    "      --version      print the version\n",
};

namespace {

// The tiles of a tile set, which a tileset that --tileset writes holds.
constexpr int kTileSetTiles = 256;
constexpr char kNoTilesetName[] =
    "is no Tiled tileset the map can name: a tileset ends in .tsx, .tsj or .json";
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20u;
// The Software text of a tile sheet that --tileset wrote, which a later one may replace.
constexpr char kTilesetSoftware[] = "zandrel-map --tileset";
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

// A name table made, with what is told once it is written and the clash picture to write.
struct Made {
  NameTable table;
  std::string note;
  std::vector<std::uint8_t> clashPng;
  bool drawn = false; // made from a picture's pixels, not from a tile set's numbers
};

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

void WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  FileFault fault;
  if (WriteFileSafely(path, bytes.data(), bytes.size(), fault) != WriteResult::Written) {
    Fail(path, ReasonOf(fault));
  }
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
      WriteBytes(arguments.clashPicture, ClashPng(arguments, image, scale, uMarkedRows));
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

// A file the map names, relative to the map's own directory.
std::string BesideMap(const char* mapPath, const std::string& name) {
  const std::string path = mapPath;
  const std::size_t slash = path.find_last_of(kDirectorySeparators);
  if (slash == std::string::npos || name.empty() || name[0] == '/') {
    return name;
  }
  return path.substr(0, slash + 1) + name;
}

// Answers the tileset's path, empty where the map holds its tileset.
std::string CheckTileset(const char* mapPath, const TiledMap& map) {
  if (map.tilesetSource.empty()) {
    return {};
  }
  std::string path = BesideMap(mapPath, map.tilesetSource);
  const auto syntax = TiledSyntaxOfName(path.c_str());
  if (!syntax) {
    Fail(path.c_str(), kNoTilesetName);
  }
  const std::vector<std::uint8_t> bytes = ReadInputFile(path.c_str());
  MapFault fault;
  if (CheckTiledTileset(bytes.data(), bytes.size(), *syntax, map.scale, fault) != MapResult::Read) {
    Fail(path.c_str(), fault.reason);
  }
  return path;
}

// Every file the run writes, by what a refusal calls it.
struct Written {
  std::string path;
  const char* what;
  bool tiles;
};

std::vector<Written> WrittenFiles(const Arguments& arguments, const std::vector<std::string>& tilesPaths) {
  std::vector<Written> written = {{arguments.output, "the output", false}};
  for (const std::string& tiles : tilesPaths) {
    written.push_back({tiles, "the tiles", true});
  }
  if (arguments.clashPicture != nullptr) {
    written.push_back({arguments.clashPicture, "the picture of --show-clashes", false});
  }
  return written;
}

// No output may take the place of a file the run reads, which would be lost on a failure; but
// the tiles may be the base, which is read whole before anything is written.
void RefuseToReplaceRead(const std::vector<Written>& written, const char* read, bool base) {
  for (const Written& output : written) {
    if (!(base && output.tiles) && AreSameFile(output.path.c_str(), read)) {
      Fail(output.path.c_str(), (std::string(output.what) + " would replace a file the run reads").c_str());
    }
  }
}

NameTable FromTiled(const Arguments& arguments, TiledSyntax syntax, const std::vector<std::uint8_t>& bytes,
                    const std::vector<Written>& written, const MapFault* sceneFault) {
  if (arguments.clashPicture != nullptr) {
    FailUsage("--show-clashes is for a picture, not a Tiled map", arguments.input);
  }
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
  // A map of another tileset than a tile set's is refused as the drawing reader refused it.
  if (result == MapResult::BadTileset && sceneFault != nullptr) {
    Fail(arguments.input, sceneFault->reason);
  }
  if (result != MapResult::Read) {
    Fail(arguments.input, fault.reason);
  }
  if (const std::string tileset = CheckTileset(arguments.input, map); !tileset.empty()) {
    RefuseToReplaceRead(written, tileset.c_str(), false);
  }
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

// A file that a map or a tileset names, read whole where it may be read: it must not be one the
// run writes.
std::vector<std::uint8_t> ReadNamedFile(const std::string& path, const std::vector<Written>& written) {
  RefuseToReplaceRead(written, path.c_str(), false);
  return ReadInputFile(path.c_str());
}

// Each tileset the map names by its file read into the scene, beside the map; answers each
// tileset's file, the map's own where the map holds it. False where a tileset file cannot be
// read, which the reading of a tile set's tileset then tells.
bool ReadSceneTilesets(const Arguments& arguments, const std::vector<Written>& written, TiledScene& scene,
                       std::vector<std::string>& files) {
  for (TiledTilesetInfo& tileset : scene.tilesets) {
    if (tileset.source.empty()) {
      files.emplace_back(arguments.input);
      continue;
    }
    std::string path = BesideMap(arguments.input, tileset.source);
    const auto syntax = TiledSyntaxOfName(path.c_str());
    if (!syntax && scene.tilesets.size() == 1) {
      return false;
    }
    if (!syntax) {
      Fail(path.c_str(), kNoTilesetName);
    }
    const std::vector<std::uint8_t> bytes = ReadNamedFile(path, written);
    MapFault fault;
    if (ReadTiledTilesetFile(bytes.data(), bytes.size(), *syntax, tileset, fault) != MapResult::Read) {
      if (scene.tilesets.size() == 1) {
        return false;
      }
      Fail(path.c_str(), fault.reason);
    }
    files.push_back(std::move(path));
  }
  return true;
}

// A map of one tileset that names no picture, or of 256 tiles in 16 columns as --tileset writes
// it, is laid out with a tile set's tiles: its gids are their numbers.
bool NumbersTiles(const TiledScene& scene) {
  if (scene.tilesets.size() != 1) {
    return false;
  }
  const TiledTilesetInfo& tileset = scene.tilesets[0];
  return tileset.image.empty() ||
         (tileset.count == kTileSetTiles && tileset.columns == kTilesAcross &&
          tileset.tileWidth == tileset.tileHeight && scene.tileWidth == scene.tileHeight &&
          tileset.tileWidth == scene.tileWidth);
}

// A map drawn from its tilesets' pictures, read then as a map picture of scale 1.
Made FromScene(const Arguments& arguments, const TiledScene& scene, const std::vector<std::string>& files,
               const std::vector<Written>& written) {
  ScenePictures pictures;
  for (std::size_t i = 0; i < scene.tilesets.size(); ++i) {
    const TiledTilesetInfo& tileset = scene.tilesets[i];
    if (tileset.image.empty()) {
      Fail(files[i].c_str(),
           (tileset.place + " names no picture; only a tileset of one picture is drawn").c_str());
    }
    const std::string path = BesideMap(files[i].c_str(), tileset.image);
    if (ReuseTilesetPicture(pictures, path, tileset)) {
      continue;
    }
    const std::vector<std::uint8_t> png = ReadNamedFile(path, written);
    RenderFault fault;
    if (AddTilesetPicture(pictures, path, png.data(), png.size(), tileset, fault) != RenderResult::Drawn) {
      Fail(path.c_str(), fault.reason);
    }
  }
  std::vector<std::string> layers(arguments.layers.begin(), arguments.layers.end());
  DecodedImage image;
  RenderFault fault;
  if (RenderScene(scene, pictures, layers, image, fault) != RenderResult::Drawn) {
    Fail(arguments.input, fault.reason);
  }
  return FromImage(arguments, image, 1);
}

Made FromTiledMap(const Arguments& arguments, TiledSyntax syntax, const std::vector<std::uint8_t>& bytes,
                  const std::vector<Written>& written) {
  TiledScene scene;
  MapFault sceneFault;
  const MapResult sceneResult = ReadTiledScene(bytes.data(), bytes.size(), syntax, scene, sceneFault);
  // Too large to draw is too large to read as numbers.
  if (sceneResult == MapResult::TooLarge) {
    Fail(arguments.input, sceneFault.reason);
  }
  const bool read = sceneResult == MapResult::Read;
  std::vector<std::string> files;
  if (read && ReadSceneTilesets(arguments, written, scene, files) && !NumbersTiles(scene)) {
    return FromScene(arguments, scene, files, written);
  }
  if (arguments.layers.size() > 1) {
    FailUsage("--layer is given once for a map whose gids are a tile set's numbers, not",
              arguments.layers[1]);
  }
  Made made;
  made.table = FromTiled(arguments, syntax, bytes, written, read ? nullptr : &sceneFault);
  return made;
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
void RefuseToReplaceWhatIsRead(const Arguments& arguments, const std::vector<Written>& written) {
  RefuseToReplaceRead(written, arguments.input, false);
  if (arguments.base != nullptr) {
    RefuseToReplaceRead(written, arguments.base, true);
  }
  if (arguments.palette != nullptr) {
    RefuseToReplaceRead(written, arguments.palette, false);
  }
  // A BLOAD screen may replace one; any other output no tile set.
  const auto writing =
      arguments.format == NamesFormat::Bload ? std::optional<TileKind>(TileKind::Bload) : std::nullopt;
  if (const auto reason = TileSetInTheWay(arguments.output, writing, "a name table")) {
    Fail(arguments.output, reason->text);
  }
  for (std::size_t i = 1; i < written.size(); ++i) {
    const char* path = written[i].path.c_str();
    for (std::size_t j = 0; j < i; ++j) {
      if (written[j].path == written[i].path || AreSameFile(path, written[j].path.c_str())) {
        Fail(path, (std::string(written[i].what) + " would replace " + written[j].what).c_str());
      }
    }
    if (written[i].tiles) {
      if (const auto reason = TileSetInTheWay(path, arguments.tilesKind, "the tiles")) {
        Fail(path, reason->text);
      }
    }
  }
}

// Writes every output or none.
void WriteAll(const std::vector<std::string>& paths, const std::vector<std::vector<std::uint8_t>>& contents) {
  std::vector<OutputFile> outputs;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    outputs.push_back({paths[i].c_str(), contents[i].data(), contents[i].size()});
  }
  std::size_t failed = 0;
  FileFault fault;
  if (WriteFilesTogether(outputs.data(), outputs.size(), failed, fault) != WriteResult::Written) {
    Fail(paths[failed].c_str(), ReasonOf(fault));
  }
}

std::vector<std::uint8_t> TilesBytes(TileKind kind, const TileSet& tiles) {
  if (kind == TileKind::Sc4) {
    const Sc4Bytes sc4 = Sc4BytesOf(tiles);
    return {sc4.begin(), sc4.end()};
  }
  const TvkBytes tvk = TvkBytesOf(tiles);
  return {tvk.begin(), tvk.end()};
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
  case NamesFormat::Rom:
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
  if (arguments.format == NamesFormat::Rom) {
    const Cartridge cartridge = ScreenCartridge(ScreenBytes(table).data() + kBloadHeaderSize, arguments.pack);
    if (cartridge.rom.data == nullptr) {
      Fail(arguments.output, CartridgeTooLarge(cartridge.needed).c_str());
    }
    std::vector<std::uint8_t> bytes(cartridge.rom.size);
    std::copy_n(cartridge.rom.data.get(), cartridge.rom.size, bytes.begin());
    return bytes;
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

// A BLOAD screen or a cartridge's is the whole screen, and shows the picture's tiles only where
// there are any.
void RefuseAnotherScreen(const Arguments& arguments, const NameTable& table, bool picture) {
  if (arguments.format != NamesFormat::Bload && arguments.format != NamesFormat::Rom) {
    return;
  }
  const std::string screen = arguments.format == NamesFormat::Rom ? "a cartridge's screen" : "a bload screen";
  if (table.width != kScreenWidth || table.height != kScreenHeight) {
    Fail(arguments.input, ("the map is " + std::to_string(table.width) + " x " +
                           std::to_string(table.height) + " cells; " + screen + " is 32 x 24")
                              .c_str());
  }
  if (!picture && arguments.base == nullptr) {
    FailUsage((screen + " of a Tiled map needs --base TILES, the tiles the map is laid out with").c_str(),
              nullptr);
  }
}

void MakeNames(const Arguments& arguments) {
  const std::vector<std::string> tilesPaths = TilesPaths(arguments);
  const std::vector<Written> written = WrittenFiles(arguments, tilesPaths);
  RefuseToReplaceWhatIsRead(arguments, written);
  const std::vector<std::uint8_t> bytes = ReadInputFile(arguments.input);
  Made made;
  bool picture = HasPngSignature(bytes.data(), bytes.size());
  if (picture) {
    made = FromPicture(arguments, bytes);
  } else if (const auto syntax = TiledSyntaxOfName(arguments.input)) {
    made = FromTiledMap(arguments, *syntax, bytes, written);
    // A drawn map's tiles are the picture's, made as a picture's are.
    picture = made.drawn;
  } else {
    Fail(arguments.input, "is neither a PNG picture (no PNG signature) nor a Tiled map (.tmx, .tmj, .json)");
  }
  RefuseAnotherScreen(arguments, made.table, picture);
  std::vector<std::string> paths = {arguments.output};
  std::vector<std::vector<std::uint8_t>> contents = {OutputBytes(arguments, made.table)};
  for (std::size_t bank = 0; bank < tilesPaths.size(); ++bank) {
    paths.push_back(tilesPaths[bank]);
    contents.push_back(TilesBytes(arguments.tilesKind, made.table.tiles[bank]));
  }
  if (arguments.clashPicture != nullptr && !made.clashPng.empty()) {
    paths.emplace_back(arguments.clashPicture);
    contents.push_back(made.clashPng);
  }
  WriteAll(paths, contents);
  Tell(made.note);
}

// OUT.png is not named on the command line, so it may take the place only of a tile sheet that
// an earlier --tileset wrote, never of a picture of the user's.
void RefuseToReplaceAPicture(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  FileFault fault;
  const ReadResult result = ReadWholeFile(path.c_str(), kMaxInputBytes, bytes, fault);
  if ((result == ReadResult::CannotOpen && fault.error == ENOENT) ||
      (result == ReadResult::Read && HasSoftwareText(bytes.data(), bytes.size(), kTilesetSoftware))) {
    return;
  }
  Fail(path.c_str(), "is there, and not a tile sheet that --tileset wrote, so the tileset's picture would "
                     "replace it; move it, or name OUT.tsx elsewhere");
}

// Writes OUT.png and OUT.tsx, which names it.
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
  RefuseToReplaceAPicture(picturePath);
  std::vector<std::uint8_t> png;
  PngFault pngFault;
  if (EncodePng(DrawTileSet(tiles, scale), png, pngFault) != PngResult::Done) {
    Fail(picturePath.c_str(), pngFault.reason);
  }
  if (!AddSoftwareText(png, kTilesetSoftware)) {
    Fail(picturePath.c_str(), "the PNG library wrote no header");
  }
  WriteAll({picturePath, arguments.tileset}, {png, std::vector<std::uint8_t>(text.begin(), text.end())});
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
