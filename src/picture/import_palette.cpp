#include "picture/import_palette.h"

#include <algorithm>
#include <bitset>
#include <cstddef>

#include "picture/palette_search.h"

namespace {

constexpr int kLevelColours = 512;

// The opaque colours in the order they first appear, reading row by row, and the first cell
// of a colour the MSX2 default palette lacks.
struct PictureColours {
  int count = 0;
  std::array<Levels, kLevelColours> inOrder{};
  std::ptrdiff_t firstOffMsx2 = -1;
};

// The entry of the MSX2 default palette from 1 to 15 of these levels, or 0 where there is none.
std::size_t Msx2EntryOf(Levels levels) {
  const auto* found = std::find(kMsx2DefaultLevels.begin() + 1, kMsx2DefaultLevels.end(), levels);
  return found == kMsx2DefaultLevels.end() ? 0 : static_cast<std::size_t>(found - kMsx2DefaultLevels.begin());
}

PictureColours ColoursOf(const PictureGrid& grid) {
  PictureColours colours;
  std::bitset<kLevelColours> seen;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const GridCell& cell = grid.cells[i];
    if (cell.colour.alpha != 0 && !seen[cell.levels]) {
      seen.set(cell.levels);
      colours.inOrder[static_cast<std::size_t>(colours.count++)] = cell.levels;
      if (colours.firstOffMsx2 < 0 && Msx2EntryOf(cell.levels) == 0) {
        colours.firstOffMsx2 = static_cast<std::ptrdiff_t>(i);
      }
    }
  }
  return colours;
}

// The MSX2 default palette with the picture's colours it lacks in its lowest entries from 1
// that no colour of the picture holds, in the order they first appear: a colour the MSX2
// has keeps its entry, so that what shares that palette (a sprite sheet, a message's
// indices) still agrees. There is room, as the picture has at most 15 colours.
std::array<Levels, kPaletteColours> OwnLevels(const PictureColours& colours, ImportReport& report) {
  std::array<Levels, kPaletteColours> levels = kMsx2DefaultLevels;
  std::bitset<kPaletteColours> taken;
  for (int i = 0; i < colours.count; ++i) {
    taken.set(Msx2EntryOf(colours.inOrder[static_cast<std::size_t>(i)]));
  }
  std::size_t free = 1;
  for (int i = 0; i < colours.count; ++i) {
    const Levels colour = colours.inOrder[static_cast<std::size_t>(i)];
    if (Msx2EntryOf(colour) != 0) {
      continue;
    }
    while (taken[free]) {
      ++free;
    }
    taken.set(free);
    levels[free] = colour;
    report.ownEntries[static_cast<std::size_t>(report.ownEntryCount++)] = static_cast<std::uint8_t>(free);
  }
  return levels;
}

// The place of the grid's cell `at` as the picture's top left pixel of it.
PixelPlace PlaceOfCell(const PictureGrid& grid, std::size_t at) {
  const auto width = static_cast<std::size_t>(grid.width);
  return {static_cast<int>(at % width) * grid.scale, static_cast<int>(at / width) * grid.scale};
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
  if (colours.firstOffMsx2 >= 0) {
    const auto at = static_cast<std::size_t>(colours.firstOffMsx2);
    report.offMsx2 = true;
    report.firstOffMsx2 = PlaceOfCell(grid, at);
    report.offMsx2Colour = grid.cells[at].colour;
  }
  if (options.autoPalette) {
    palette = PaletteOfLevels(SearchPalette(grid).levels);
  } else if (options.palette || options.base) {
    palette = PaletteOfBytes(options.palette ? *options.palette : options.base->uPalette);
  } else if (grid.ownIndices) {
    palette = PaletteOfLevels(EntriesOf(image));
  } else if (colours.firstOffMsx2 >= 0 && colours.count < kPaletteColours) {
    palette = PaletteOfLevels(OwnLevels(colours, report));
  } else if (colours.count < kPaletteColours || options.fit) {
    // The MSX2's colours are 15, so a picture of them alone has fewer than 16.
    palette = PaletteOfLevels(kMsx2DefaultLevels);
  } else {
    // The rows are still read against the MSX2's colours, so that a clash picture can show
    // where the others lie.
    palette = PaletteOfLevels(kMsx2DefaultLevels);
    return ImportResult::TooManyColours;
  }
  return ImportResult::Imported;
}
