#pragma once

#include "names/metatiles.h"
#include "names/name_table.h"
#include "programs/map/arguments.h"
#include "tileset/tile_set.h"
#include <cstdint>
#include <optional>
#include <vector>

// The name table, or with --metatiles the metatiles' numbers (and in source text their table).
std::vector<std::uint8_t> OutputBytes(const Arguments& arguments, const NameTable& table,
                                      const std::optional<Metatiles>& metatiles);

// --metatiles: a map of `width` x `height` cells must be a whole number of metatiles, or the
// run is refused; known before the map is read. `whole` is what the refusal calls the map, "the
// map" or "the picture".
void RefuseBrokenMetatiles(const Arguments& arguments, int width, int height, const char* whole);

// --metatiles: the name table made into metatiles, or the run refused with the reason; `drawn`
// where the tiles are a picture's, which --max-tiles could merge; `whole` is what the refusal
// calls the map, "the map" or "the picture".
std::optional<Metatiles> MetatilesOf(const Arguments& arguments, const NameTable& table, bool drawn,
                                     const char* whole);

// --metatile-table: each metatile's tile numbers, packed as the output is.
std::vector<std::uint8_t> MetatileTableBytes(const Arguments& arguments, const Metatiles& metatiles);

// A BLOAD screen or a cartridge's is the whole screen, and shows the picture's tiles only where
// there are any. `whole` is what the refusal of another size calls the map, "the map" or "the
// picture".
void RefuseAnotherScreen(const Arguments& arguments, const NameTable& table, bool picture, const char* whole);
