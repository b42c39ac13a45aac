#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/refusal.h"
#include "tiled/tiled_map.h"

// What the XML and the JSON reader decide alike: each gathers what its syntax says of the map
// into these records, in its own words for the places, and leaves the rules to these functions.

constexpr int kMaxCells = 256;    // a map's width and height, at most
constexpr int kTileCount = 256;   // the tileset's tiles
constexpr int kTileColumns = 16;  // its columns
constexpr int kMaxScale = 16;     // its tiles are 8 * S pixels, S at most this
constexpr int kMaxTileSide = 128; // a drawn map's tiles, at most, each way
constexpr int kMaxNesting = 64;   // group layers, or XML elements, inside one another

// A whole number as the file gives it; `given` false where the file leaves it out.
struct Count {
  bool given = false;
  long long value = 0;
};

struct MapHeader {
  std::string orientation;
  bool infinite = false;
  Count width;
  Count height;
  Count tileWidth;
  Count tileHeight;
  std::string place; // where the map's own values stand
};

struct TilesetEntry {
  Count firstGid;
  std::string source; // empty for a tileset the map holds
  Count tileWidth;
  Count tileHeight;
  Count tileCount;
  Count columns;
  // What an old tileset (TMX 1.0) gives instead of the count and columns: its picture's size
  // and the pixels around and between its tiles.
  Count margin;
  Count spacing;
  Count imageWidth;
  Count imageHeight;
  std::string image;       // the picture's file, empty where none is named
  std::string transparent; // its colour shown as transparent, as the file gives it; or empty
  std::string place;
};

// What a layer takes of the group layers it is in: it is hidden where one of them is, its
// opacity is theirs times its own, its offset theirs plus its own.
struct LayerLook {
  bool visible = true;
  std::string tint; // a tint colour other than white, as the file gives it; or empty
  double opacity = 1;
  double offsetX = 0;
  double offsetY = 0;
};

struct LayerEntry {
  std::string name;
  bool visible = true;
  LayerLook look; // with its groups', for a drawn map
  Count width;
  Count height;
  std::string place;
};

// The layer's data as its syntax holds it.
struct LayerData {
  std::string encoding;    // "csv", "base64", or empty for Tiled's old XML tiles
  std::string compression; // empty where it is not compressed
  std::string text;        // the CSV or base64 text
  bool hasGids = false;    // JSON's CSV data: the gids themselves, in `gids`
  std::vector<std::uint32_t> gids;
};

// A name as a reason shows it, in quotes, each control byte as \xHH.
std::string ShownName(const std::string& name);

// A whole number of an XML attribute: digits, with a minus before them.
bool ParseWhole(const std::string& text, long long& value);

// A number of an XML attribute as Tiled writes an opacity or an offset: digits, a minus before
// them, a point and digits after it, or an exponent.
bool ParseNumber(const std::string& text, double& value);

// Whether a layer's or a group's tint colour tints: any but white, #ffffff or #ffffffff.
bool Tints(const std::string& colour);

// A layer's `own` look within its groups' `outer`, or a refusal naming `place` where its opacity is not from
// 0 to 1 or its offset too far for any map.
MapResult LookWithin(const LayerLook& outer, const LayerLook& own, const std::string& place, LayerLook& look,
                     MapFault& fault);

// The map's orientation, size and tile size; sets `map`'s width, height and scale.
MapResult CheckHeader(const MapHeader& header, TiledMap& map, MapFault& fault);

// The map's one tileset, against the tile size of `map`; sets its tilesetSource.
MapResult CheckTilesets(const std::vector<TilesetEntry>& tilesets, TiledMap& map, MapFault& fault);

// The tile size, count and columns of a tileset, whether the map holds it or names its file.
MapResult CheckTilesetShape(const TilesetEntry& tileset, int scale, MapFault& fault);

// A whole scene's map header: any tile size of 8 to 128 pixels a side, a multiple of 8.
MapResult CheckSceneHeader(const MapHeader& header, TiledScene& scene, MapFault& fault);

// A tileset's shape into `info`: its tile size, and its count and columns, given or counted from
// its picture's size, margin and spacing as Tiled counts an old tileset's.
MapResult TilesetInfoOf(const TilesetEntry& tileset, TiledTilesetInfo& info, MapFault& fault);

// The map's tilesets into the scene: each a first gid, those the map holds their shape.
MapResult SceneTilesets(const std::vector<TilesetEntry>& tilesets, TiledScene& scene, MapFault& fault);

// Tile layers of more than kMaxSceneCells cells in all, refused before any data is read.
MapResult CheckSceneCells(const std::vector<LayerEntry>& layers, const TiledScene& scene, MapFault& fault);

// A layer's gids, width * height of them, into `layer`.
MapResult SceneLayer(LayerData& data, const LayerEntry& entry, const TiledScene& scene, TiledLayer& layer,
                     MapFault& fault);

// The index in `layers` of the one tile layer named `wanted`, or of the only one where
// `wanted` is null; its size must be the map's.
MapResult PickLayer(const std::vector<LayerEntry>& layers, const char* wanted, const TiledMap& map,
                    std::size_t& index, MapFault& fault);

// The names of the picked layer's data into `map`.
MapResult NamesOfData(LayerData& data, const LayerEntry& layer, std::uint32_t firstGid,
                      std::uint8_t emptyTile, TiledMap& map, MapFault& fault);

// The XML and JSON readers, gathering the records and calling the rules above.
MapResult ReadTmx(const std::uint8_t* bytes, std::size_t size, const char* layer, std::uint8_t emptyTile,
                  TiledMap& map, MapFault& fault);
MapResult ReadTmj(const std::uint8_t* bytes, std::size_t size, const char* layer, std::uint8_t emptyTile,
                  TiledMap& map, MapFault& fault);
MapResult ReadTmxScene(const std::uint8_t* bytes, std::size_t size, TiledScene& scene, MapFault& fault);
MapResult ReadTmjScene(const std::uint8_t* bytes, std::size_t size, TiledScene& scene, MapFault& fault);
MapResult ReadTsxInfo(const std::uint8_t* bytes, std::size_t size, TiledTilesetInfo& info, MapFault& fault);
MapResult ReadTsjInfo(const std::uint8_t* bytes, std::size_t size, TiledTilesetInfo& info, MapFault& fault);
MapResult CheckTsx(const std::uint8_t* bytes, std::size_t size, int scale, MapFault& fault);
MapResult CheckTsj(const std::uint8_t* bytes, std::size_t size, int scale, MapFault& fault);
