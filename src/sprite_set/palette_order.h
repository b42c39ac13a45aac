#pragma once

#include <array>
#include <cstdint>

#include "sprite_set/sprite_sheet.h"
#include "tileset/tile_set.h"

// An order of the palette's entries 1 to 15 that lowers the layers a sheet takes in all: a
// renumbering, entry 0 staying 0, that the sheet and the tiles it goes with both take.

// uNewIndex[i] is the number colour i takes; uNewIndex[0] is 0.
using Renumbering = std::array<std::uint8_t, kPaletteColours>;

Renumbering KeptOrder();

// The layers of all the sheet's frames with its colours renumbered.
int SheetLayers(const SpriteSheet& sheet, const Renumbering& renumbering);

// A renumbering whose layers are never more than the sheet's own, found by swapping two
// entries at a time while a swap lowers them, from the kept order and from orders that sort
// the colours by how many bits their lines need, the best found kept. Of a bounded number of
// swaps, so a sheet of 256 frames takes well under a second.
Renumbering OrderPalette(const SpriteSheet& sheet);

// The sheet with its palette entries moved as `renumbering` moves them and every pixel
// renumbered to match, each the lowest entry of its colour as before.
SpriteSheet RenumberedSheet(const SpriteSheet& sheet, const Renumbering& renumbering);

// The tile set with its palette entries moved as `renumbering` moves them and every colour
// byte renumbered to match, so that every tile shows as before.
TileSet RenumberedTiles(const TileSet& tiles, const Renumbering& renumbering);
