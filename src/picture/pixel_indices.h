#pragma once

#include <cstdint>
#include <vector>

#include "picture/import_palette.h"
#include "picture/picture_grid.h"

constexpr std::uint8_t kOffPalette = 0xFF;

// The index of every cell of the grid, in its order: 0 for a transparent one; its own index,
// where it has one from 1 to 15 (P is then the picture's palette); else the lowest index from
// 1 to 15 of its colour; else 0 for a pixel of index 0, whose index is kept whether the indices
// count or not; else kOffPalette.
std::vector<std::uint8_t> IndexCells(const PictureGrid& grid, const ImportPalette& palette);
