#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Maps and tilesets of the Tiled map editor, read from bytes in memory: the caller reads the
// files. A map is taken as a name table: one tile layer over one tileset of 256 tiles. Its
// data may be CSV or base64, uncompressed or compressed with zlib, gzip or zstd.

// A map's or a tileset's file, at most: the largest map, 256 x 256 cells, takes 720 KiB a layer
// in CSV of ten-digit gids, so this leaves room for ten such layers, while what the XML and
// JSON libraries build of any file this size stays within some 200 MiB.
constexpr std::size_t kMaxMapBytes = std::size_t{8} << 20u;

// The two ways Tiled writes a map or a tileset: XML (.tmx, .tsx) and JSON (.tmj, .tsj, .json).
enum class TiledSyntax { Xml, Json };

// Whether the build reads layers compressed with Zstandard: it does where it found libzstd
// (a Windows build may not have it).
bool ReadsZstd();

// The syntax a file's name ending tells, in any case of letters; nothing for another ending.
std::optional<TiledSyntax> TiledSyntaxOfName(const char* name);

// What reading a map or checking a tileset answers. Each refusal has its reason in MapFault,
// naming the place: a line and column of XML, a key of JSON, a layer, a cell.
//   Malformed      not well-formed XML or JSON, cut short, nested too deeply, a missing or
//                  mistyped value, data that is not CSV or base64
//   NotOrthogonal  another orientation than orthogonal
//   Infinite       an infinite map, whose layers are chunks of no fixed size
//   TooLarge       a map over 256 x 256 cells, a file over kMaxMapBytes, one of more parts
//                  than any map has, or tile layers of more than kMaxSceneCells cells in all
//   NoLayer        no tile layer, or none of the name asked for
//   TwoLayers      more than one tile layer and no name asked for, or two of the name asked for
//   BadTileset     no tileset, more than one, or one that is not 256 square tiles of 8 * S
//                  pixels (S from 1 to 16) in 16 columns, the map's own tile size
//   DataFormat     the layer's data is neither CSV nor base64 (Tiled's old XML tiles)
//   Compressed     the layer's data is compressed in a way not read (zstd where the build
//                  lacks it, or any but zlib, gzip and zstd)
//   CellCount      the layer's data holds fewer or more cells than its size
//   Flipped        a cell is flipped or rotated, which screen 4 cannot show
//   BeyondTileset  a cell's tile is not one of the tileset's 256
//   NoMemory       the map does not fit in memory
// clang-format off
enum class [[nodiscard]] MapResult {
  Read, Malformed, NotOrthogonal, Infinite, TooLarge, NoLayer, TwoLayers, BadTileset, DataFormat,
  Compressed, CellCount, Flipped, BeyondTileset, NoMemory
};
// clang-format on

struct MapFault {
  char reason[256] = {};
};

// A map as a name table.
struct TiledMap {
  int width = 0;  // in cells, 1 to 256
  int height = 0; // in cells, 1 to 256
  int scale = 0;  // the tiles are 8 * scale pixels square, scale from 1 to 16
  // The tileset's file as the map names it (relative to the map's own directory), to be read
  // by the caller and checked with CheckTiledTileset; empty where the map holds its tileset.
  std::string tilesetSource;
  // width * height tile numbers, row by row from the top left: a cell's gid less the
  // tileset's first gid, or the empty tile where the cell is empty (gid 0).
  std::vector<std::uint8_t> names;
};

// Reads the map that `size` bytes of `syntax` hold, taking the tile layer named `layer`, or the
// only one where `layer` is null; layers inside group layers count too. `map` is filled only
// on Read. A tileset that the map names by its file is checked as far as the map tells (one
// tileset, the tile size); the rest is CheckTiledTileset's.
MapResult ReadTiledMap(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax, const char* layer,
                       std::uint8_t emptyTile, TiledMap& map, MapFault& fault);

// A map as Tiled draws it, for a renderer: its tilesets and every tile layer with its gids.
struct TiledTilesetInfo {
  std::uint32_t firstGid = 0;
  // The tileset's file as the map names it (relative to the map's own directory), to be read by
  // the caller with ReadTiledTilesetFile; empty where the map holds its tileset.
  std::string source;
  int tileWidth = 0; // in pixels, each side 8 to 128
  int tileHeight = 0;
  int count = 0;   // tiles, given or counted from the picture's size as Tiled counts them
  int columns = 0; // tiles a row of the picture
  int margin = 0;  // pixels around the tiles
  int spacing = 0; // pixels between them
  // The picture's file as the tileset names it, relative to the tileset's file; empty where it
  // names none, as a tileset of zandrel's tile set's numbers may.
  std::string image;
  int imageWidth = 0; // as the tileset gives it; 0 where it does not
  int imageHeight = 0;
  // The colour of the picture that Tiled shows as transparent, 0xRRGGBB; -1 where it names none.
  long transparent = -1;
  std::string place;
};

struct TiledLayer {
  std::string name;
  // As Tiled shows it: hidden where it or a group it is in is hidden, its opacity the product
  // of its own and its groups', its offset in pixels the sum of its own and its groups'.
  bool visible = true;
  double opacity = 1;
  double offsetX = 0;
  double offsetY = 0;
  // A tint colour of it or of a group it is in, as the file gives it, which Tiled multiplies its
  // pixels by; empty where none tints.
  std::string tint;
  std::vector<std::uint32_t> gids; // width * height, row by row, flip bits kept
  std::string place;
};

// The cells of all the tile layers of a map drawn from its tilesets, at most: 64 layers of
// 256 x 256, whose gids take 16 MiB.
constexpr long long kMaxSceneCells = 1LL << 22;

struct TiledScene {
  int width = 0;     // in cells, 1 to 256
  int height = 0;    // in cells, 1 to 256
  int tileWidth = 0; // in pixels, each a multiple of 8 from 8 to 128
  int tileHeight = 0;
  std::vector<TiledTilesetInfo> tilesets; // in the file's order
  std::vector<TiledLayer> layers;         // the tile layers, those in group layers too, in order
};

// Reads every tileset and tile layer of the map that `size` bytes of `syntax` hold; `scene` is
// filled only on Read. A tileset the map names by its file keeps its firstGid, source and place,
// the rest filled by ReadTiledTilesetFile.
MapResult ReadTiledScene(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax, TiledScene& scene,
                         MapFault& fault);

// Reads a tileset's file into `tileset`, keeping its firstGid, source and place.
MapResult ReadTiledTilesetFile(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax,
                               TiledTilesetInfo& tileset, MapFault& fault);

// Checks a tileset file that a map names: 256 tiles of `scale` * 8 pixels square in 16
// columns. Read or a refusal: Malformed, or BadTileset for a tileset of another shape.
MapResult CheckTiledTileset(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax, int scale,
                            MapFault& fault);
