#pragma once

#include <cstdint>
#include <vector>

#include "names/name_table.h"
#include "png/image.h"

// Part of a bigger map: by default one screen, the 32 x 24 cells from a cell of it, so that a
// BLOAD image or a cartridge, which show one screen, can show any screen of a level; or a
// level of its own cut out of a map too big for a cartridge.

struct Window {
  int column = 0; // the window's first cell, in cells of the map
  int row = 0;
  int width = kScreenWidth; // in cells
  int height = kScreenHeight;
};

// Whether the whole window lies within a map of `width` x `height` cells.
bool WindowFits(Window window, int width, int height);

// The window's pixels of a picture whose cells are `cellSide` pixels square; the window fits.
DecodedImage WindowOfPicture(const DecodedImage& picture, int cellSide, Window window);

// The window's names of a name table `width` cells across, row by row; the window fits.
std::vector<std::uint8_t> WindowOfNames(const std::vector<std::uint8_t>& uNames, int width, Window window);
