#pragma once

#include <string>
#include <vector>

#include "names/name_table.h"
#include "names/tile_merge.h"
#include "picture/map_picture.h"
#include "tiled/tiled_map.h"

// What the map picture is: a picture given, or a Tiled map drawn from its tilesets' pictures,
// whose messages call it "the map" and name a pixel by the map's own cell, the layer that
// shows a tile there and that tile, not by the 8 x 8 cells it is cut into.
struct MapSource {
  const TiledScene* scene = nullptr;                // the drawn map's, else none
  const std::vector<std::string>* layers = nullptr; // the layers drawn; every visible one where empty
};

inline constexpr MapSource kPictureSource = {nullptr, nullptr};

// What a message calls the map picture: "the picture", or "the map" drawn from its tilesets.
const char* Whole(const MapSource& source);

// What zandrel-map says of a picture it refuses, as lines "zandrel-map: PATH: WHAT" each
// ending in a newline: a cell named by its column and row, a size by the grid it must be.
// `scale` is the one the picture was read at.
std::string MapPictureRefusal(const char* path, const MapSource& source, int scale, ImportResult result,
                              const ImportReport& report);

// What is told of a picture once its outputs are written: where the palette is the picture's
// own, which entries hold its colours; the rows changed to the palette, if any, by `fitter`,
// the option that fitted them ("--fit", or "--palette auto", which fits every row).
std::string MapPictureNote(const char* path, const MapSource& source, int scale, const ImportReport& report,
                           const char* fitter);

// Why the name table cannot be made, for a map of `width` x `height` cells, without the path.
std::string NamesRefusal(const MapSource& source, NamesResult result, const NamesFault& fault, int width,
                         int height);

// The place of the picture's pixel `pixel` read at `scale`: the cell of the name table it lies
// in, or in a drawn map the map's own cell, layer and tile.
std::string PixelIn(const MapSource& source, int scale, const PixelPlace& pixel);

// What --palette auto came to: the mean CIEDE2000 distance of the opaque pixels to the colours
// they are shown in, as one line.
std::string PaletteNote(const char* path, const ImportReport& report);

// What --max-tiles did: a line for each bank with its tiles before and after and how far the
// merge took its pixels' mean distance to the drawing.
std::string MergeNote(const char* path, const MapSource& source, int maxTiles, const MergeReport& report);

// Why the tiles cannot be merged, without the path.
std::string MergeRefusal(const MapSource& source, MergeResult result, const MergeReport& report, int width,
                         int height);
