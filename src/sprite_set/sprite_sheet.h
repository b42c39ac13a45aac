#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/colour_levels.h"
#include "png/image.h"
#include "sprite_set/line_layers.h"

// A sprite sheet: frames of size x size pixels on a grid, read left to right, top to bottom,
// each pixel a colour index, 0 where it is no sprite.
//
// A pixel of alpha 0 is transparent, one of alpha 255 opaque, and any other alpha refused; in a
// palette picture, by its entry's alpha. Without a palette given, the indices are the
// picture's own where it has a palette of at most 16 entries (index 0 transparent); else each
// opaque pixel's colour (its levels) is the lowest entry from 1 to 15 of the palette given, or
// of the MSX2 default palette, that has it. Sheets drawn on a key colour leave it out: a pixel
// of entry 0's colour where no other entry holds it, and one of the key given, are transparent.
//
// A pixel's index is the lowest entry of its colour; `same` tells which other entries show it.

constexpr int kLargeSprite = 16;
constexpr int kSmallSprite = 8;
constexpr int kMaxSheetSide = 4096;
constexpr int kNearestEntries = 2;

struct SpriteSheet {
  int size = kLargeSprite;
  int frameCount = 0;
  std::vector<std::uint8_t> uPixels;             // frame by frame, each row by row
  std::array<Levels, kPaletteColours> palette{}; // the colours the indices stand for
  SameColours same = DistinctColours();          // the entries that show each index's colour
};

// The palette the colours are matched to, and a key colour for transparency.
struct SheetColours {
  std::optional<std::array<Levels, kPaletteColours>> palette;
  std::optional<Levels> key;
};

// clang-format off
enum class [[nodiscard]] SheetResult {
  Read,
  PartialFrame,   // width, height, and the frame's place and size
  TooManyEntries, // entries: a palette picture of more than 16, with no palette given
  PartialAlpha,   // frame, x, y, colour
  OffPalette,     // frame, x, y, colour and the nearest entries
  KeyIsAnEntry    // entries: the entry of the key's colour, which a pixel of it would show
};
// clang-format on

struct SheetFault {
  int width = 0;
  int height = 0;
  int frame = 0;
  int x = 0; // within the frame, or for PartialFrame within the picture
  int y = 0;
  int frameWidth = 0; // PartialFrame: what is left of the frame
  int frameHeight = 0;
  int entries = 0;
  Rgba colour;
  std::array<int, kNearestEntries> nearest{}; // by CIEDE2000, the nearer first
};

// `size` is kSmallSprite or kLargeSprite. Any picture is safe to give: every index and size is
// checked before it is used.
SheetResult ReadSpriteSheet(const DecodedImage& image, int size, const SheetColours& colours,
                            SpriteSheet& sheet, SheetFault& fault);

// The distinct colours (levels) of the pixels a sheet shows, in the order first met: those of
// alpha 255, in a palette picture by their entry's alpha and index 0 left out where it has at
// most 16 entries. PartialAlpha (frame, x, y, colour) at the first pixel of other alpha than 0
// and 255.
SheetResult ColoursOfSheet(const DecodedImage& image, int size, std::vector<Levels>& colours,
                           SheetFault& fault);

// The entries that show each colour of `palette`, entry 0 taking part in none.
SameColours SameColoursOf(const std::array<Levels, kPaletteColours>& palette);

// Line `y` of frame `frame`, size pixels.
inline const std::uint8_t* FrameLine(const SpriteSheet& sheet, int frame, int y) {
  const auto side = static_cast<std::size_t>(sheet.size);
  return sheet.uPixels.data() + (static_cast<std::size_t>(frame) * side + static_cast<std::size_t>(y)) * side;
}

// The pixels of frame `frame`, size x size row by row.
inline const std::uint8_t* FramePixels(const SpriteSheet& sheet, int frame) {
  return sheet.uPixels.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(sheet.size) *
                                    static_cast<std::size_t>(sheet.size);
}
