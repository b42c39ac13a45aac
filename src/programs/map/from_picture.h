#pragma once

#include "picture/picture_import.h"
#include "programs/map/arguments.h"
#include "programs/map/made.h"
#include "programs/map/map_messages.h"
#include "tileset/tile_set.h"
#include <cstdint>
#include <optional>
#include <vector>

std::optional<TileSet> BaseOf(const Arguments& arguments);

// --window COL,ROW must lie within the map of `width` x `height` cells, or the run is refused;
// `whole` is what the refusal calls the map, "the map" or "the picture".
void RefuseWindowPastTheEdge(const Arguments& arguments, int width, int height, const char* whole);

// A map picture, drawn or decoded, into its name table and tiles, of its window where one is
// asked for; `source` says which, for the messages.
Made FromImage(const Arguments& arguments, const MapSource& source, const DecodedImage& whole, int scale);

Made FromPicture(const Arguments& arguments, const std::vector<std::uint8_t>& png);
