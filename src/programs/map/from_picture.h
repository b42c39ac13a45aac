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

// A map picture, drawn or decoded, into its name table and tiles; `source` says which, for the
// messages.
Made FromImage(const Arguments& arguments, const MapSource& source, const DecodedImage& image, int scale);

Made FromPicture(const Arguments& arguments, const std::vector<std::uint8_t>& png);
