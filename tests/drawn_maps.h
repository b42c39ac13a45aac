#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png/image.h"
#include "tileset/tile_set.h"

// Tiled maps of every shape that zandrel-map draws, written for its tests with their tilesets'
// pictures, and drawn again here apart from the renderer, cell by cell, as Tiled's own
// documentation says a map is drawn. Every 8 x 8 block of a tile is in two colours of
// DrawnPalette() (1 to 15, never 0), or wholly transparent in a tileset for the layers above,
// so that every drawn screen is one that screen 4 shows exactly.

struct DrawnTileset {
  std::uint32_t firstGid;
  int tileWidth;
  int tileHeight;
  int count;
  int columns;
  int margin;
  int spacing;
  const char* file; // a .tsx or .tsj the map names, or null for a tileset the map holds
  bool old;         // gives no tilecount and columns, as TMX 1.0 wrote it
  bool seeThrough;  // some blocks of its tiles wholly transparent
  // Whether its picture names a colour that Tiled shows as transparent: the tiles' colour 5, so
  // that it cuts holes into them.
  bool transparent = false;
};

// A group layer a tile layer is in, as Tiled gives one.
struct DrawnGroup {
  bool visible;
  double opacity;
  int offsetX;
  int offsetY;
};

struct DrawnLayer {
  std::string name;
  bool visible;
  std::vector<std::uint32_t> gids; // flip bits kept
  const char* data;                // "csv", "base64" or "zlib"
  double opacity = 1;
  int offsetX = 0; // in pixels
  int offsetY = 0;
  std::vector<DrawnGroup> groups = {}; // the outermost first
};

struct DrawnMap {
  std::string name; // the map's file, .tmx or .tmj
  int width;        // in cells
  int height;
  int tileWidth;
  int tileHeight;
  std::vector<DrawnTileset> tilesets;
  std::vector<DrawnLayer> layers;
};

// Each shape as a whole screen of 256 x 192 pixels: an old tileset, tiles of 16 x 16, two
// tilesets, flips of square tiles and of tiles of 16 x 8, one tileset of a tile set's shape
// whose picture --tileset did not write, three layers and a hidden one, a zlib layer.
std::vector<DrawnMap> DrawnMaps();

// Maps of how Tiled shows a layer, for its own drawing to be compared with: a tileset's
// transparent colour, layers at an opacity over others and over nothing, groups hidden, at an
// opacity and moved, layers moved by whole cells. Their blends are of colours off any palette.
std::vector<DrawnMap> LookMaps();

// 16 colours that all differ, the palette of the pictures.
TileSet DrawnPalette();

// The picture of tileset `index` of `map`, margins and spacing in a colour of their own.
RgbaImage DrawnTilesetPicture(const DrawnMap& map, std::size_t index);

// Writes the map, its tilesets' files and their pictures into `dir`.
void WriteDrawnMap(const DrawnMap& map, const std::string& dir);

// The map drawn apart from the renderer: the `layers` named, or every visible one where empty.
RgbaImage ExpectedDrawing(const DrawnMap& map, const std::vector<std::string>& layers = {});

// The pixel at (x, y) of an RGBA picture.
Rgba PixelOf(const RgbaImage& image, int x, int y);
