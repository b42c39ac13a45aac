#include "sprite_set/sprite_sheet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/colour_distance.h"
#include "picture/import_palette.h"

namespace {

constexpr std::uint8_t kOpaque = 255;

struct Place {
  int frame = 0;
  int x = 0;
  int y = 0;
};

// The place in the sheet of picture pixel (x, y).
Place PlaceOf(int x, int y, int size, int across) {
  const int shift = size == kLargeSprite ? 4 : 3; // a side of 16 or 8
  return {(y >> shift) * across + (x >> shift), x & (size - 1), y & (size - 1)};
}

std::size_t PixelAt(const Place& place, int size) {
  return static_cast<std::size_t>(place.frame) * static_cast<std::size_t>(size * size) +
         static_cast<std::size_t>(place.y * size + place.x);
}

Rgba ColourAt(const DecodedImage& image, std::size_t pixel) {
  if (image.indexed) {
    return image.palette[image.uPixels[pixel]];
  }
  const std::uint8_t* rgba = &image.uPixels[pixel * 4];
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The two entries from 1 to 15 nearest `colour`.
std::array<int, kNearestEntries> NearestEntries(const Rgba& colour,
                                                const std::array<Levels, kPaletteColours>& palette) {
  const Lab lab = LabOf(colour);
  std::array<double, kPaletteColours> distances{};
  std::array<int, kPaletteColours - 1> entries{};
  for (int i = 1; i < kPaletteColours; ++i) {
    distances[static_cast<std::size_t>(i)] =
        Ciede2000(lab, LabOf(DrawnColour(palette[static_cast<std::size_t>(i)])));
    entries[static_cast<std::size_t>(i - 1)] = i;
  }
  std::stable_sort(entries.begin(), entries.end(), [&distances](int a, int b) {
    return distances[static_cast<std::size_t>(a)] < distances[static_cast<std::size_t>(b)];
  });
  return {entries[0], entries[1]};
}

bool FramesFit(const DecodedImage& image, int size, SheetFault& fault) {
  fault.width = image.width;
  fault.height = image.height;
  if (image.width % size == 0 && image.height % size == 0 && image.width > 0 && image.height > 0) {
    return true;
  }
  // The first frame that the picture cuts short, reading left to right, top to bottom.
  const bool narrow = image.width % size != 0;
  fault.x = narrow ? image.width / size * size : 0;
  fault.y = narrow ? 0 : image.height / size * size;
  fault.frameWidth = std::min(size, image.width - fault.x);
  fault.frameHeight = std::min(size, image.height - fault.y);
  return false;
}

constexpr int kLevelsCount = 512; // 8 levels a channel
constexpr std::int16_t kOffPalette = -1;

// The index of each opaque colour (its levels) on the palette, 0 where it is to be
// transparent, kOffPalette where it is none of the palette's.
std::array<std::int16_t, kLevelsCount> IndicesOfColours(const SpriteSheet& sheet,
                                                        const SheetColours& colours) {
  std::array<std::int16_t, kLevelsCount> indices{};
  for (std::size_t levels = 0; levels < indices.size(); ++levels) {
    const auto* found = std::find(sheet.palette.begin() + 1, sheet.palette.end(), levels);
    indices[levels] = found != sheet.palette.end() ? static_cast<std::int16_t>(found - sheet.palette.begin())
                      : levels == sheet.palette[0] ? std::int16_t{0}
                                                   : kOffPalette;
  }
  if (colours.key) {
    indices[*colours.key] = 0;
  }
  return indices;
}

// For a palette picture of its own indices: what each index becomes, and the first index
// whose alpha is partial (0 where none is).
struct OwnIndices {
  std::array<std::uint8_t, kPaletteColours> uIndexOf{};
  std::array<bool, kPaletteColours> partial{};
};

OwnIndices OwnIndicesOf(const DecodedImage& image, const SheetColours& colours, SpriteSheet& sheet) {
  OwnIndices own;
  sheet.palette = {};
  std::array<bool, kPaletteColours> shows{};
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    const Rgba& colour = image.palette[i];
    sheet.palette[i] = LevelsOf(colour);
    own.partial[i] = i != 0 && colour.alpha != 0 && colour.alpha != kOpaque;
    shows[i] = i != 0 && colour.alpha == kOpaque && !(colours.key && sheet.palette[i] == *colours.key);
  }
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    if (!shows[i]) {
      continue;
    }
    own.uIndexOf[i] = static_cast<std::uint8_t>(i);
    for (std::size_t j = 1; j < i; ++j) {
      if (shows[j] && sheet.palette[j] == sheet.palette[i]) {
        own.uIndexOf[i] = static_cast<std::uint8_t>(j);
        break;
      }
    }
    sheet.same[own.uIndexOf[i]] = static_cast<ColourSet>(sheet.same[own.uIndexOf[i]] | 1u << i);
  }
  return own;
}

} // namespace

SheetResult ColoursOfSheet(const DecodedImage& image, int size, std::vector<Levels>& colours,
                           SheetFault& fault) {
  colours.clear();
  if (!FramesFit(image, size, fault)) {
    return SheetResult::PartialFrame;
  }
  const bool ownIndices = image.indexed && image.palette.size() <= kPaletteColours;
  std::array<bool, kLevelsCount> seen{};
  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    if (image.indexed &&
        (image.uPixels[pixel] >= image.palette.size() || (ownIndices && image.uPixels[pixel] == 0))) {
      continue;
    }
    const Rgba colour = ColourAt(image, pixel);
    if (colour.alpha != 0 && colour.alpha != kOpaque) {
      const int x = static_cast<int>(pixel % static_cast<std::size_t>(image.width));
      const int y = static_cast<int>(pixel / static_cast<std::size_t>(image.width));
      const Place place = PlaceOf(x, y, size, image.width / size);
      fault.frame = place.frame;
      fault.x = place.x;
      fault.y = place.y;
      fault.colour = colour;
      return SheetResult::PartialAlpha;
    }
    const Levels levels = LevelsOf(colour);
    if (colour.alpha == kOpaque && !seen[levels]) {
      seen[levels] = true;
      colours.push_back(levels);
    }
  }
  return SheetResult::Read;
}

SameColours SameColoursOf(const std::array<Levels, kPaletteColours>& palette) {
  SameColours same{};
  for (std::size_t i = 1; i < kPaletteColours; ++i) {
    for (std::size_t j = 1; j < kPaletteColours; ++j) {
      if (palette[i] == palette[j]) {
        same[i] = static_cast<ColourSet>(same[i] | 1u << j);
      }
    }
  }
  return same;
}

SheetResult ReadSpriteSheet(const DecodedImage& image, int size, const SheetColours& colours,
                            SpriteSheet& sheet, SheetFault& fault) {
  if (!FramesFit(image, size, fault)) {
    return SheetResult::PartialFrame;
  }
  const bool ownIndices = image.indexed && image.palette.size() <= kPaletteColours && !colours.palette;
  if (image.indexed && !ownIndices && !colours.palette) {
    fault.entries = static_cast<int>(image.palette.size());
    return SheetResult::TooManyEntries;
  }
  sheet.size = size;
  const int across = image.width / size;
  sheet.frameCount = across * (image.height / size);
  sheet.palette = colours.palette ? *colours.palette : kMsx2DefaultLevels;
  sheet.same = SameColoursOf(sheet.palette);
  OwnIndices own;
  if (ownIndices) {
    sheet.same = {};
    own = OwnIndicesOf(image, colours, sheet);
  } else if (colours.key) {
    const auto* entry = std::find(sheet.palette.begin() + 1, sheet.palette.end(), *colours.key);
    if (entry != sheet.palette.end()) {
      fault.entries = static_cast<int>(entry - sheet.palette.begin());
      return SheetResult::KeyIsAnEntry;
    }
  }
  const std::array<std::int16_t, kLevelsCount> indices = IndicesOfColours(sheet, colours);
  sheet.uPixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t pixel =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
      const Place place = PlaceOf(x, y, size, across);
      std::uint8_t& uIndex = sheet.uPixels[PixelAt(place, size)];
      if (image.indexed && image.uPixels[pixel] >= image.palette.size()) {
        continue; // the decoder refuses such a picture; index 0 keeps it safe all the same
      }
      const Rgba colour = ColourAt(image, pixel);
      SheetResult result = SheetResult::Read;
      if (ownIndices) {
        result = own.partial[image.uPixels[pixel]] ? SheetResult::PartialAlpha : SheetResult::Read;
        uIndex = own.uIndexOf[image.uPixels[pixel]];
      } else if (colour.alpha == kOpaque) {
        const std::int16_t index = indices[LevelsOf(colour)];
        result = index == kOffPalette ? SheetResult::OffPalette : SheetResult::Read;
        uIndex = static_cast<std::uint8_t>(index);
      } else if (colour.alpha != 0) {
        result = SheetResult::PartialAlpha;
      }
      if (result != SheetResult::Read) {
        fault.frame = place.frame;
        fault.x = place.x;
        fault.y = place.y;
        fault.colour = colour;
        if (result == SheetResult::OffPalette) {
          fault.nearest = NearestEntries(colour, sheet.palette);
        }
        return result;
      }
    }
  }
  return SheetResult::Read;
}
