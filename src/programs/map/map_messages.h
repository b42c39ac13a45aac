#pragma once

#include <string>

#include "names/name_table.h"
#include "names/tile_merge.h"
#include "picture/map_picture.h"

// What zandrel-map says of a picture it refuses, as lines "zandrel-map: PATH: WHAT" each
// ending in a newline: a cell named by its column and row, a size by the grid it must be.
// `scale` is the one the picture was read at.
std::string MapPictureRefusal(const char* path, int scale, ImportResult result, const ImportReport& report);

// What is told of a picture once its outputs are written: the rows changed to the palette, if
// any, by `fitter`, the option that fitted them ("--fit", or "--palette auto", which fits every
// row).
std::string MapPictureNote(const char* path, const ImportReport& report, const char* fitter);

// Why the name table cannot be made, for a map of `width` x `height` cells, without the path.
std::string NamesRefusal(NamesResult result, const NamesFault& fault, int width, int height);

// What --palette auto came to: the mean CIEDE2000 distance of the opaque pixels to the colours
// they are shown in, as one line.
std::string PaletteNote(const char* path, const ImportReport& report);

// What --max-tiles did: a line for each bank with its tiles before and after and the mean
// distance added a pixel.
std::string MergeNote(const char* path, int maxTiles, const MergeReport& report);

// Why the tiles cannot be merged, without the path.
std::string MergeRefusal(MergeResult result, const MergeReport& report, int width, int height);
