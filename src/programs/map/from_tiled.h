/*
 * Turns the bytes of a Tiled map into a name table, either by drawing the map or by taking its
 * gids as tile numbers.
 */
#pragma once

#include "programs/map/arguments.h"
#include "programs/map/made.h"
#include "programs/map/written_files.h"
#include "tiled/tiled_map.h"
#include <cstdint>
#include <vector>

/* The caller has read the bytes and chosen the syntax; `written` lists the run's outputs, so that
   a tileset or picture the map names is refused where the run would write over it. */
Made FromTiledMap(const Arguments& arguments, TiledSyntax syntax, const std::vector<std::uint8_t>& bytes,
                  const std::vector<Written>& written);
