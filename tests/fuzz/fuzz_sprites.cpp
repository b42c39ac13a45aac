// A sprite sheet's bytes through zandrel-sprites' whole step to the sprite tables, in memory.
// The first byte holds the options: bit 0 frames of 8 x 8, bits 1 to 3 the most layers less
// one; the rest is the picture. A refusal must give its reason; a sprite set must show every
// frame as drawn (a colour at any of its entries), the ORs of its layers applied, and its tables must be of
// their sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "png/png_codec.h"
#include "sprite_set/sprite_set.h"
#include "sprite_set/sprite_tables.h"

namespace {

constexpr int kMaxSide = 512;

void Check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Each frame's pixels as its layers show them.
void CheckShown(const SpriteSheet& sheet, const SpriteSet& set) {
  for (std::size_t f = 0; f < set.frames.size(); ++f) {
    const Frame& frame = set.frames[f];
    for (int y = 0; y < sheet.size; ++y) {
      for (int x = 0; x < sheet.size; ++x) {
        unsigned shown = 0;
        for (int layer = 0; layer < frame.layers; ++layer) {
          const Sprite& sprite =
              set.sprites[static_cast<std::size_t>(frame.first) + static_cast<std::size_t>(layer)];
          const Pattern& pattern = set.patterns[static_cast<std::size_t>(sprite.pattern)];
          if ((pattern[static_cast<std::size_t>(x / 8) * 16 + static_cast<std::size_t>(y)] >> (7 - x % 8) &
               1u) != 0) {
            shown |= sprite.uColours[static_cast<std::size_t>(y)] & 0x0Fu;
          }
        }
        // A colour held at several entries may show as any of them.
        const std::uint8_t drawn = FrameLine(sheet, static_cast<int>(f), y)[x];
        Check(shown == drawn || (sheet.same[drawn] >> shown & 1u) != 0);
      }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const int side = (data[0] & 1u) != 0 ? kSmallSprite : kLargeSprite;
  const int maxLayers = static_cast<int>((data[0] >> 1u) & 7u) + 1;
  DecodedImage image;
  PngFault pngFault;
  if (DecodePng(data + 1, size - 1, kMaxSide, kMaxSide, image, pngFault) != PngResult::Done) {
    Check(pngFault.reason[0] != '\0');
    return 0;
  }
  SpriteSheet sheet;
  SheetFault sheetFault;
  if (ReadSpriteSheet(image, side, {}, sheet, sheetFault) != SheetResult::Read) {
    return 0;
  }
  SpriteSet set;
  SpriteFault fault;
  const SpriteResult result = MakeSpriteSet(sheet, maxLayers, set, fault);
  if (result == SpriteResult::TooManyLayers) {
    Check(fault.layers > maxLayers && fault.frame < sheet.frameCount);
    return 0;
  }
  if (result != SpriteResult::Made) {
    Check(fault.count > fault.most);
    return 0;
  }
  CheckShown(sheet, set);
  const std::vector<Table> tables = SpriteTables(set);
  Check(tables[1].bytes.size() == 16 * set.sprites.size() && tables[3].bytes.size() == 2 * set.frames.size());
  return 0;
}
