#pragma once

#include <string>

#include "sprite_set/sprite_set.h"
#include "sprite_set/sprite_sheet.h"

// What zandrel-sprites says of a sheet it refuses, after "PROGRAM: INPUT: ", and of one it made.

std::string SheetRefusal(SheetResult result, const SheetFault& fault, int size);

std::string SpriteRefusal(SpriteResult result, const SpriteFault& fault, int size, int maxLayers);

// "12 frames, 30 sprites (layers), 25 distinct patterns; frames of 1 layer: 2, 2 layers: 4".
std::string Summary(const SpriteSet& set);
