#pragma once

#include "picture/picture_grid.h"

// The picture's grid read a square at a time, where every square's pixels are the same bytes
// and the first pixel of each passes: then `grid`'s cells and ownIndices are what reading it
// pixel by pixel gives, and the result is true. Else false, with the cells left for that reading
// to set and, where one fails, to name. `grid`'s scale and size in cells are set, and the pixels
// fill the picture.
bool ReadSameBytesSquares(const DecodedImage& image, const ImportOptions& options, PictureGrid& grid);

// Sets the colour and levels of `cell` to those of a pixel of `colour`, whose alpha `fit`
// makes 0 below 128 and else 255: false where the alpha is neither and `fit` is not given.
bool SetCellColour(Rgba colour, bool fit, GridCell& cell);
