#pragma once

#include <array>
#include <cstdint>

#include "picture/colour_levels.h"
#include "picture/picture_grid.h"

// The palette P a picture is read against, as the bytes written and as the colour of each
// entry.
struct ImportPalette {
  std::array<std::uint8_t, kPaletteSize> uBytes{};
  std::array<Levels, kPaletteColours> levels{};
};

// The MSX2's palette at power-on, from the V9938 data book.
constexpr std::array<Levels, kPaletteColours> kMsx2DefaultLevels = {
    PackLevels(0, 0, 0), PackLevels(0, 0, 0), PackLevels(1, 6, 1), PackLevels(3, 7, 3),
    PackLevels(1, 1, 7), PackLevels(2, 3, 7), PackLevels(5, 1, 1), PackLevels(2, 6, 7),
    PackLevels(7, 1, 1), PackLevels(7, 3, 3), PackLevels(6, 6, 1), PackLevels(6, 6, 4),
    PackLevels(1, 4, 1), PackLevels(6, 2, 5), PackLevels(5, 5, 5), PackLevels(7, 7, 7)};

ImportPalette PaletteOfBytes(const std::array<std::uint8_t, kPaletteSize>& uBytes);

// Entry i becomes the bytes (R << 4) | B and G.
ImportPalette PaletteOfLevels(const std::array<Levels, kPaletteColours>& levels);

// Chooses P, the first rule that applies: the palette searched for with `autoPalette`, the given palette, the
// base's, the first 16 entries of a picture whose indices count, the MSX2 default, the picture's own colours
// (see picture_import.h). Counts the opaque colours into the report; TooManyColours where none applies.
ImportResult ChoosePalette(const DecodedImage& image, const PictureGrid& grid, const ImportOptions& options,
                           ImportPalette& palette, ImportReport& report);
