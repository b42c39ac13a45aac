#include "programs/map/from_tiled.h"

#include <algorithm>

#include "command_line/program.h"
#include "map_render/map_render.h"
#include "names/name_table.h"
#include "names/window.h"
#include "picture/tile_picture.h"
#include "png/png_software.h"
#include "programs/map/from_picture.h"
#include "programs/map/map_messages.h"
#include "programs/map/run_files.h"
#include "tiled/tiled_tileset.h"
#include <string>

namespace {

constexpr char kNoTilesetName[] =
    "is no Tiled tileset the map can name: a tileset ends in .tsx, .tsj or .json";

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

NameTable FromTiled(const Arguments& arguments, TiledSyntax syntax, const std::vector<std::uint8_t>& bytes,
                    const std::vector<Written>& written, const MapFault* sceneFault) {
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
  // Only once the map is read, so that what is wrong with it is told first.
  if (arguments.clashPicture != nullptr) {
    FailUsage("--show-clashes is for a picture, not a Tiled map of a tile set's numbers", arguments.input);
  }
  if (arguments.autoPalette || arguments.palette != nullptr || arguments.maxTiles != 0) {
    FailUsage("--palette and --max-tiles are for a picture, not a Tiled map of a tile set's numbers:",
              arguments.input);
  }
  if (const std::string tileset = CheckTileset(arguments.input, map); !tileset.empty()) {
    RefuseToReplaceRead(written, tileset.c_str(), "the Tiled tileset the map names", false);
  }
  if (arguments.window) {
    RefuseWindowPastTheEdge(arguments, map.width, map.height, "the map");
    map.names = WindowOfNames(map.names, map.width, *arguments.window);
    map.width = arguments.window->width;
    map.height = arguments.window->height;
  }
  if (arguments.banks != 1 && (map.width != kScreenWidth || map.height != kScreenHeight)) {
    Fail(arguments.input, ("the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                           " cells; --banks 3 is for a whole screen of 32 x 24 cells")
                              .c_str());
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
  RefuseToReplaceRead(written, path.c_str(), "a file the map names", false);
  return ReadInputFile(path.c_str());
}

// Each tileset the map names by its file read into the scene, beside the map; answers each
// tileset's file, the map's own where the map holds it. False where a tileset file cannot be
// read, which the reading of a tile set's tileset then tells. Each file is read once, however
// many tilesets name it, and all of them hold at most kMaxMapBytes, as one map would.
bool ReadSceneTilesets(const Arguments& arguments, const std::vector<Written>& written, TiledScene& scene,
                       std::vector<std::string>& files) {
  std::vector<std::size_t> first; // the tilesets whose file is read, one a file
  std::size_t total = 0;
  for (TiledTilesetInfo& tileset : scene.tilesets) {
    if (tileset.source.empty()) {
      files.emplace_back(arguments.input);
      continue;
    }
    std::string path = BesideMap(arguments.input, tileset.source);
    const auto known =
        std::find_if(first.begin(), first.end(), [&](std::size_t i) { return files[i] == path; });
    if (known != first.end()) {
      TiledTilesetInfo shape = scene.tilesets[*known];
      shape.firstGid = tileset.firstGid;
      shape.source = tileset.source;
      shape.place = tileset.place;
      tileset = std::move(shape);
      files.push_back(std::move(path));
      continue;
    }
    const auto syntax = TiledSyntaxOfName(path.c_str());
    if (!syntax && scene.tilesets.size() == 1) {
      return false;
    }
    if (!syntax) {
      Fail(path.c_str(), kNoTilesetName);
    }
    const std::vector<std::uint8_t> bytes = ReadNamedFile(path, written);
    total += bytes.size();
    if (total > kMaxMapBytes) {
      Fail(path.c_str(),
           ("with the other tileset files the map names, holds " + std::to_string(total) +
            " bytes; they may hold at most " + std::to_string(kMaxMapBytes >> 20u) + " MiB in all")
               .c_str());
    }
    MapFault fault;
    if (ReadTiledTilesetFile(bytes.data(), bytes.size(), *syntax, tileset, fault) != MapResult::Read) {
      if (scene.tilesets.size() == 1) {
        return false;
      }
      Fail(path.c_str(), fault.reason);
    }
    first.push_back(files.size());
    files.push_back(std::move(path));
  }
  return true;
}

// A map of one tileset that names no picture, or whose picture --tileset wrote, as its mark
// tells, is laid out with a tile set's tiles: its gids are their numbers. Any other is drawn,
// a tile sheet of 256 tiles in 16 columns too.
bool NumbersTiles(const TiledScene& scene, const std::vector<std::string>& files,
                  const std::vector<Written>& written) {
  if (scene.tilesets.size() != 1) {
    return false;
  }
  const TiledTilesetInfo& tileset = scene.tilesets[0];
  if (tileset.image.empty()) {
    return true;
  }
  const std::vector<std::uint8_t> png = ReadNamedFile(BesideMap(files[0].c_str(), tileset.image), written);
  return HasSoftwareText(png.data(), png.size(), kTilesetSoftware);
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
  return FromImage(arguments, {&scene, &layers}, image, 1);
}

} // namespace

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
  if (read && ReadSceneTilesets(arguments, written, scene, files) && !NumbersTiles(scene, files, written)) {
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
