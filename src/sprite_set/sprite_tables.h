#pragma once

#include <vector>

#include "sprite_set/sprite_set.h"
#include "tables/table.h"

// The sprite set's four tables, as a program for the MSX takes them:
// - "sprite_patterns": the distinct patterns, as the sprite pattern table holds them;
// - "sprite_colours": 16 bytes a sprite, as the sprite colour table holds them, frame 0's
//   sprites first, layer 0 first (the lines past an 8 x 8 sprite's eighth are 0);
// - "sprite_pattern": a byte a sprite, its pattern's number as the attribute table's third
//   byte takes it (4 a pattern of 16 x 16);
// - "frames": two bytes a frame, its first sprite and its layer count.
std::vector<Table> SpriteTables(const SpriteSet& set);

// The tables with each packed as one ZX0 stream of `version` only where the stream is smaller
// than its bytes: the frames and pattern numbers, a few bytes a frame, often are not.
std::vector<Table> PackedWhereSmaller(const std::vector<Table>& tables, Zx0Version version);
