#pragma once

#include "names/name_table.h"
#include "programs/map/arguments.h"
#include "tileset/tile_set.h"
#include <cstdint>
#include <vector>

std::vector<std::uint8_t> OutputBytes(const Arguments& arguments, const NameTable& table);

// A BLOAD screen or a cartridge's is the whole screen, and shows the picture's tiles only where
// there are any.
void RefuseAnotherScreen(const Arguments& arguments, const NameTable& table, bool picture);
