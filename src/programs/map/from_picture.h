#pragma once

#include "picture/picture_import.h"
#include "programs/map/arguments.h"
#include "programs/map/made.h"
#include "tileset/tile_set.h"
#include <cstdint>
#include <optional>
#include <vector>

std::optional<TileSet> BaseOf(const Arguments& arguments);

// A map picture, drawn or decoded, into its name table and tiles.
Made FromImage(const Arguments& arguments, const DecodedImage& image, int scale);

Made FromPicture(const Arguments& arguments, const std::vector<std::uint8_t>& png);
