#include "picture/import_palette.h"

#include <algorithm>
#include <bitset>
#include <cstddef>

#include "picture/palette_search.h"

namespace {

constexpr int kLevelColours = 512;

// The opaque colours in the order they first appear, reading row by row.
struct PictureColours {
  int count = 0;
  std::array<Levels, kLevelColours> inOrder{};
};

PictureColours ColoursOf(const PictureGrid& grid) {
  PictureColours colours;
  std::bitset<kLevelColours> seen;
  for (const GridCell& cell : grid.cells) {
    if (cell.colour.alpha != 0 && !seen[cell.levels]) {
      seen.set(cell.levels);
      colours.inOrder[static_cast<std::size_t>(colours.count++)] = cell.levels;
    }
  }
  return colours;
}

bool AllInMsx2Default(const PictureColours& colours) {
  const auto* first = kMsx2DefaultLevels.begin() + 1;
  return std::all_of(colours.inOrder.begin(), colours.inOrder.begin() + colours.count,
                     [first](Levels levels) {
                       return std::find(first, kMsx2DefaultLevels.end(), levels) != kMsx2DefaultLevels.end();
                     });
}

std::array<Levels, kPaletteColours> EntriesOf(const DecodedImage& image) {
  std::array<Levels, kPaletteColours> levels{}; // black where the picture has fewer entries
  const std::size_t entries = std::min(image.palette.size(), levels.size());
  for (std::size_t i = 0; i < entries; ++i) {
    levels[i] = LevelsOf(image.palette[i]);
  }
  return levels;
}

} // namespace

ImportPalette PaletteOfBytes(const std::array<std::uint8_t, kPaletteSize>& uBytes) {
  ImportPalette palette;
  palette.uBytes = uBytes;
  for (int i = 0; i < kPaletteColours; ++i) {
    palette.levels[static_cast<std::size_t>(i)] = LevelsOfEntry(uBytes, i);
  }
  return palette;
}

ImportPalette PaletteOfLevels(const std::array<Levels, kPaletteColours>& levels) {
  ImportPalette palette;
  palette.levels = levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    palette.uBytes[2 * i] = static_cast<std::uint8_t>(RedLevel(levels[i]) << 4 | BlueLevel(levels[i]));
    palette.uBytes[2 * i + 1] = static_cast<std::uint8_t>(GreenLevel(levels[i]));
  }
  return palette;
}

ImportResult ChoosePalette(const DecodedImage& image, const PictureGrid& grid, const ImportOptions& options,
                           ImportPalette& palette, ImportReport& report) {
  const PictureColours colours = ColoursOf(grid);
  report.colourCount = colours.count;
  if (options.autoPalette) {
    palette = PaletteOfLevels(SearchPalette(grid, options.keptColours).levels);
  } else if (options.palette || options.base) {
    palette = PaletteOfBytes(options.palette ? *options.palette : options.base->uPalette);
  } else if (grid.ownIndices) {
    palette = PaletteOfLevels(EntriesOf(image));
  } else if (!AllInMsx2Default(colours) && colours.count < kPaletteColours) {
    std::array<Levels, kPaletteColours> levels{};
    std::copy_n(colours.inOrder.begin(), colours.count, levels.begin() + 1);
    palette = PaletteOfLevels(levels);
  } else if (colours.count < kPaletteColours || options.fit) {
    // The MSX2's colours are 15, so a picture of them alone has fewer than 16.
    palette = PaletteOfLevels(kMsx2DefaultLevels);
  } else {
    return ImportResult::TooManyColours;
  }
  return ImportResult::Imported;
}
