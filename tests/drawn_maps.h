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
};

struct DrawnLayer {
  std::string name;
  bool visible;
  std::vector<std::uint32_t> gids; // flip bits kept
  const char* data;                // "csv", "base64" or "zlib"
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
// tilesets, flips of square tiles and of tiles of 16 x 8, three layers and a hidden one, a
// zlib layer.
std::vector<DrawnMap> DrawnMaps();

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
