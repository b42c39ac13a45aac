#pragma once

#include <string>

#include "names/name_table.h"
#include "picture/map_picture.h"

// What zandrel-map says of a picture it refuses, as lines "zandrel-map: PATH: WHAT" each
// ending in a newline: a cell named by its column and row, a size by the grid it must be.
// `scale` is the one the picture was read at.
std::string MapPictureRefusal(const char* path, int scale, ImportResult result, const ImportReport& report);

// What is told of a picture once its outputs are written: the rows --fit changed, if any.
std::string MapPictureNote(const char* path, const ImportReport& report);

// Why the name table cannot be made, for a map of `width` x `height` cells, without the path.
std::string NamesRefusal(NamesResult result, const NamesFault& fault, int width, int height);
