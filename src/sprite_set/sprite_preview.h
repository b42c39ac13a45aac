#pragma once

#include "png/image.h"
#include "sprite_set/sprite_set.h"

constexpr int kPreviewScale = 4;

// A picture of every frame, a row of cells each: the frame as the VDP shows it (the ORs of its
// layers applied), then each of its layers alone in its line colours, at kPreviewScale, as
// many cells across as the frame of most layers needs, one pixel of colour 0 between cells.
// Indexed as zandrel-preview's pictures: entry i the sheet's colour i, entry 0 transparent.
IndexedImage DrawSprites(const SpriteSet& set, const SpriteSheet& sheet);
