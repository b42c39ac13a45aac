#pragma once

#include <cstdint>
#include <vector>

#include "picture/import_palette.h"
#include "picture/picture_grid.h"

constexpr std::uint8_t kOffPalette = 0xFF;

// The index of every cell of the grid, in its order: 0 for a transparent one; an indexed
// picture's own index where P has the cell's colour there; else the lowest index from 1 to
// 15 of its colour; else kOffPalette.
std::vector<std::uint8_t> IndexCells(const PictureGrid& grid, const ImportPalette& palette);
