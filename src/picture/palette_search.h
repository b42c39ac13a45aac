#pragma once

#include <array>
#include <vector>

#include "picture/colour_levels.h"
#include "picture/picture_grid.h"

// The palette a picture is shown closest with: entries 1 to 15, each any of the MSX2's 512
// colours, chosen with each tile row's two indices to make the summed CIEDE2000 distance
// between each cell's colour and the colour it is shown in as small as it can. Entry 0 is
// transparent, which every transparent cell takes and no opaque one.
//
// It starts from a clustering of the picture's colours (weighted k-means in CIELAB over the
// colours by their levels, each centre then the MSX2 colour nearest its cluster), then
// alternates two steps, each of which never raises the sum, until neither lowers it: every row
// takes its best pair for the palette (as `--fit` picks it), and every entry the colour
// nearest the cells shown in it. An entry no cell is shown in takes the colour of the cell
// shown worst. Where a picture has more than 65536 colours (a screen has at most 49152), cells
// whose colours differ only in the low bits of each channel count as the first of them.

struct PaletteChoice {
  std::array<Levels, kPaletteColours> levels{}; // entry 0 is 0
  double startDistance = 0;                     // the sum for the clustering's palette
  double distance = 0;                          // the sum for `levels`
};

// `kept` colours, at most 15 (a sprite sheet's, whose pixels must match entries exactly), hold
// entries 1 onwards as they are; the search chooses the rest, and the rows use them all.
PaletteChoice SearchPalette(const PictureGrid& grid, const std::vector<Levels>& kept = {});

// The summed distance of the grid's cells with every row at its best pair for `levels`.
double PaletteDistance(const PictureGrid& grid, const std::array<Levels, kPaletteColours>& levels);
