// A sprite sheet read, made into layers whose ORs show every frame as drawn, its patterns
// shared, and the tables, the preview and the palette order made of it.

#include "sprite_set/sprite_set.h"

#include <gtest/gtest.h>

#include <random>

#include "picture/import_palette.h"
#include "picture/tile_picture.h"
#include "sample_sprite_sheets.h"
#include "sprite_set/palette_order.h"
#include "sprite_set/sprite_preview.h"
#include "sprite_set/sprite_tables.h"

namespace {

// Row `row` of `width` things, thing `at`.
std::size_t Index(int row, int width, int at) {
  // Each operand is widened before the multiplication, so the product is not formed in int. Row 3
  // of 16, thing 1, is 49.
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(at);
}

// Gives ReadSpriteSheet the form a decoded palette picture has: one byte a pixel, row by row, each
// holding a palette index, whatever packing the source rows use.
DecodedImage Decoded(const IndexedImage& picture) {
  DecodedImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.indexed = true;
  image.palette.assign(picture.palette.begin(), picture.palette.end());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      image.uPixels.push_back(static_cast<std::uint8_t>(IndexAt(picture, x, y)));
    }
  }
  return image;
}

// An RGBA picture of `width` x `height` pixels, all transparent.
DecodedImage Transparent(int width, int height) {
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.uPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return image;
}

// Writes the four bytes of one pixel in red, green, blue, alpha order. In a picture 32 wide, pixel
// (17, 3) is number 3 * 32 + 17 = 113 and starts at byte 452.
void Paint(DecodedImage& image, int x, int y, const Rgba& colour) {
  std::uint8_t* pixel = &image.uPixels[Index(y, image.width, x) * 4];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
  pixel[3] = colour.alpha;
}

SpriteSheet SheetOf(const IndexedImage& picture, int size) {
  SpriteSheet sheet;
  SheetFault fault;
  EXPECT_EQ(ReadSpriteSheet(Decoded(picture), size, {}, sheet, fault), SheetResult::Read);
  return sheet;
}

// A 16 x 16 sheet of frames whose lines hold the given pixels, repeated down the frame.
SpriteSheet LineFrames(const std::vector<std::vector<std::uint8_t>>& lines) {
  SpriteSheet sheet;
  sheet.frameCount = static_cast<int>(lines.size());
  for (const auto& line : lines) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // A line shorter than 16 is filled up with 0, the transparent index, so {} makes an empty
        // frame. Each frame adds 256 pixels in one run before the next begins.
        sheet.uPixels.push_back(x < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(x)] : 0);
      }
    }
  }
  return sheet;
}

// Frame f as the VDP shows its sprites: the OR of each layer's line colour where its bit is set.
std::vector<std::uint8_t> Shown(const SpriteSet& set, int f) {
  // Index(size, size, 0) is size * size, the pixel count of one frame.
  std::vector<std::uint8_t> shown(Index(set.size, set.size, 0), 0);
  const Frame& frame = set.frames[static_cast<std::size_t>(f)];
  for (int layer = 0; layer < frame.layers; ++layer) {
    // A frame's sprites lie next to each other in set.sprites, layer 0 at frame.first.
    const Sprite& sprite =
        set.sprites[static_cast<std::size_t>(frame.first) + static_cast<std::size_t>(layer)];
    EXPECT_EQ(sprite.uColours[0] & kCcBit, layer == 0 ? 0 : kCcBit);
    const Pattern& pattern = set.patterns[static_cast<std::size_t>(sprite.pattern)];
    for (int y = 0; y < set.size; ++y) {
      for (int x = 0; x < set.size; ++x) {
        // A pattern holds the 16 lines of its left half, then the 16 of its right, with the
        // leftmost pixel in bit 7. Pixel (10, 3) is bit 5 of byte 1 * 16 + 3 = 19. At size 8 only
        // the first bytes are reached.
        const int byte = pattern[Index(x / 8, 16, y)];
        if ((byte >> (7 - x % 8) & 1) != 0) {
          std::uint8_t& pixel = shown[Index(y, set.size, x)];
          // The mask keeps CC out of the pixel. Layers of colours 1 and 2 that both cover a pixel
          // show 3.
          pixel = static_cast<std::uint8_t>(pixel | (sprite.uColours[static_cast<std::size_t>(y)] & 0x0F));
        }
      }
    }
  }
  return shown;
}

TEST(SpriteSetTest, ShowsEveryFrameOfTheSampleSheetsAsDrawnInTheFewestLayers) {
  for (const SampleSheet& sample : SampleSpriteSheets()) {
    SCOPED_TRACE(sample.name);
    const SpriteSheet sheet = SheetOf(sample.picture, sample.size);
    SpriteSet set;
    SpriteFault fault;
    ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
    ASSERT_EQ(set.frames.size(), static_cast<std::size_t>(sheet.frameCount));
    for (int f = 0; f < sheet.frameCount; ++f) {
      // The stored layer count must agree with the one FrameLayers works out from the sheet
      // itself; the pixel comparison below then proves that those layers are enough.
      EXPECT_EQ(set.frames[static_cast<std::size_t>(f)].layers, FrameLayers(sheet, f));
      const std::uint8_t* drawn = FramePixels(sheet, f);
      const std::vector<std::uint8_t> shown = Shown(set, f);
      ASSERT_TRUE(std::equal(shown.begin(), shown.end(), drawn)) << "frame " << f;
    }
  }
}

// A colour the palette holds twice may show as either entry: the fewest layers over both,
// every pixel still of its colour.
TEST(SpriteSetTest, TakesTheFewestLayersOverTheEntriesOfARepeatedColour) {
  const SpriteSheet sheet = SheetOf(RepeatedColoursSheet(), 16);
  EXPECT_EQ(sheet.same[1], 1 << 1 | 1 << 15);
  EXPECT_EQ(sheet.same[6], 1 << 6 | 1 << 8);
  EXPECT_EQ(FramePixels(sheet, 1)[0], 1); // drawn as entry 15, read as the lowest of black
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  EXPECT_EQ(set.sprites.size(), std::size_t{4});
  for (int f = 0; f < sheet.frameCount; ++f) {
    EXPECT_EQ(set.frames[static_cast<std::size_t>(f)].layers, 2);
    const std::uint8_t* drawn = FramePixels(sheet, f);
    const std::vector<std::uint8_t> shown = Shown(set, f);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ASSERT_TRUE(drawn[i] == 0 ? shown[i] == 0 : (sheet.same[drawn[i]] >> shown[i] & 1u) != 0)
          << "frame " << f << ", pixel " << i << " shows " << int{shown[i]} << " for " << int{drawn[i]};
    }
  }
  // Each colour at its lowest entry alone, the lines take three.
  SpriteSheet lowest = sheet;
  lowest.same = DistinctColours();
  ASSERT_EQ(MakeSpriteSet(lowest, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  EXPECT_EQ(set.sprites.size(), std::size_t{6});
}

TEST(SpriteSetTest, TakesTheLayersOfItsNeediestLine) {
  // A colour that is the OR of others needs no layer of its own. {1, 2, 3} takes 2 layers as 3 = 1
  // | 2, while 1, 2, 4 and 8 share no bits and take 4. In the last frame 15 = 9 | 6, which leaves
  // 9, 6 and 3.
  const SpriteSheet sheet =
      LineFrames({{}, {5, 5, 0, 5}, {1, 2, 3}, {1, 2, 4, 0, 3}, {1, 2, 4, 8}, {9, 6, 15, 3}});
  const int layers[] = {0, 1, 2, 3, 4, 3};
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  for (std::size_t f = 0; f < std::size(layers); ++f) {
    EXPECT_EQ(set.frames[f].layers, layers[f]) << "frame " << f;
  }
  EXPECT_EQ(set.framesOfLayers[3], 2);
  // Sprites are counted per layer: 0 + 1 + 2 + 3 + 4 + 3 = 13. The empty frame adds none.
  EXPECT_EQ(set.sprites.size(), std::size_t{13});
}

TEST(SpriteSetTest, StoresAPatternOnceWhereFramesShareIt) {
  // Frame 1 is frame 0 in another colour; frame 2 of 1, 2 and 3 can give one layer the pixels
  // of 2 and 3, which are frame 0's; frame 3 is frame 2 again.
  const SpriteSheet sheet = LineFrames({{0, 2, 2, 0, 2}, {0, 7, 7, 0, 7}, {1, 2, 3, 1, 3}, {1, 2, 3, 1, 3}});
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  // The frames take 1 + 1 + 2 + 2 = 6 sprites. Their patterns come down to two: columns 1, 2 and
  // 4, used by all four frames, and columns 0, 2, 3 and 4, the pixels of 1 and 3.
  EXPECT_EQ(set.sprites.size(), std::size_t{6});
  EXPECT_EQ(set.patterns.size(), std::size_t{2});
  for (const Sprite& sprite : set.sprites) {
    EXPECT_LT(sprite.pattern, 2);
  }
}

// Colours 3 and 5 take layers of 3 and 5; colours 3 and 7 take 3 and 4 first, but 3 and 5 give
// them too, and keeping the line above's colours gives each layer one colour byte down the frame.
TEST(SpriteSetTest, KeepsTheColoursOfTheLineAboveWhereItCan) {
  SpriteSheet sheet = LineFrames({{}});
  for (std::size_t y = 0; y < 16; ++y) {
    const std::uint8_t pixels[] = {3, 3, y % 2 == 0 ? std::uint8_t{5} : std::uint8_t{7}, 0, 3};
    std::copy(std::begin(pixels), std::end(pixels),
              sheet.uPixels.begin() + static_cast<std::ptrdiff_t>(y * 16));
  }
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  ASSERT_EQ(set.sprites.size(), std::size_t{2});
  for (const Sprite& sprite : set.sprites) {
    for (std::size_t y = 1; y < 16; ++y) {
      EXPECT_EQ(sprite.uColours[y], sprite.uColours[0]) << "line " << y;
    }
  }
  const std::vector<std::uint8_t> shown = Shown(set, 0);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), FramePixels(sheet, 0)));
}

// The sample that shows a CC layer alone on the emulator keeps doing so.
TEST(SpriteSetTest, LeavesLayerZeroEmptyWhereASharedPatternHasNothing) {
  const SampleSheet sample = SampleSpriteSheets()[4];
  // The sample is picked by position, so its name is checked before anything relies on its
  // contents.
  ASSERT_EQ(sample.name, "cc-alone");
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(SheetOf(sample.picture, 16), kDefaultMaxLayers, set, fault), SpriteResult::Made);
  ASSERT_EQ(set.frames[1].layers, 2);
  const auto first = static_cast<std::size_t>(set.frames[1].first);
  const Sprite& layer0 = set.sprites[first];
  const Sprite& layer1 = set.sprites[first + 1];
  EXPECT_EQ(layer0.pattern, set.sprites[0].pattern);
  const Pattern& bottom = set.patterns[static_cast<std::size_t>(layer0.pattern)];
  const Pattern& cc = set.patterns[static_cast<std::size_t>(layer1.pattern)];
  EXPECT_EQ(bottom[12] | bottom[28], 0);
  EXPECT_NE(cc[12] | cc[28], 0);
  EXPECT_EQ(layer1.uColours[12], kCcBit | 2);
}

TEST(SpriteSetTest, RefusesWhatTheTablesCannotHold) {
  SpriteSet set;
  SpriteFault fault;
  // Colour 3 is 1 | 2, so the second frame takes 4 layers for its five colours, one more than the
  // 3 allowed.
  const SpriteSheet deep = LineFrames({{1}, {1, 2, 4, 8, 3}});
  EXPECT_EQ(MakeSpriteSet(deep, 3, set, fault), SpriteResult::TooManyLayers);
  EXPECT_EQ(fault.frame, 1);
  EXPECT_EQ(fault.line, 0);
  EXPECT_EQ(fault.layers, 4);
  // The mask has one bit for each colour index on the line: 1, 2, 3, 4 and 8 give 0x02 + 0x04 +
  // 0x08 + 0x10 + 0x100 = 0x11E.
  EXPECT_EQ(fault.colours, 0x011E);
  // 65 frames of one colour, each of its own pixels.
  std::vector<std::vector<std::uint8_t>> lines;
  for (int f = 0; f <= 64; ++f) {
    std::vector<std::uint8_t> line(16, 0);
    for (int x = 0; x < 16; ++x) {
      // The columns spell the bits of f + 1, starting over every 7 columns; 7 bits are enough for
      // the largest value, 65. Frame 20 has 21 = 10101b, which sets columns 0, 2, 4, 7, 9, 11 and
      // 14.
      line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((f + 1) >> (x % 7) & 1);
    }
    // One pixel is then set whatever the bits say, to 1 or 2 by turns of 16 frames. In frame 20
    // column 4 becomes 2.
    line[static_cast<std::size_t>(f % 16)] = static_cast<std::uint8_t>(1 + f / 16 % 2);
    lines.push_back(line);
  }
  const SpriteSheet many = LineFrames(lines);
  EXPECT_EQ(MakeSpriteSet(many, 4, set, fault), SpriteResult::TooManyPatterns);
  // The pattern table has 2048 bytes, which is 64 patterns of 32 bytes or 256 of 8. The count is
  // only bounded from below, so the test does not depend on how many patterns end up shared.
  EXPECT_EQ(fault.most, 64);
  EXPECT_GT(fault.count, 64);
  EXPECT_EQ(MostPatterns(8), 256);
}

// A sheet that passes a limit is refused at the frame that passes it, so that what it costs is
// bounded by the limits, not by the sheet's size: frames of a pattern each, then frames of one
// sprite each.
TEST(SpriteSetTest, RefusesAtTheFrameThatPassesALimit) {
  std::vector<std::vector<std::uint8_t>> lines;
  for (int f = 1; f <= 300; ++f) {
    std::vector<std::uint8_t> line(16, 0);
    for (std::size_t x = 0; x < 16; ++x) {
      line[x] = static_cast<std::uint8_t>(f >> x & 1);
    }
    lines.push_back(line);
  }
  SpriteSet set;
  SpriteFault fault;
  EXPECT_EQ(MakeSpriteSet(LineFrames(lines), 4, set, fault), SpriteResult::TooManyPatterns);
  EXPECT_EQ(fault.frame, 64);
  EXPECT_EQ(fault.count, 65);
  EXPECT_EQ(set.frames.size(), std::size_t{65});
  const SpriteSheet same = LineFrames(std::vector<std::vector<std::uint8_t>>(300, {3, 0, 3}));
  EXPECT_EQ(MakeSpriteSet(same, 4, set, fault), SpriteResult::TooManySprites);
  EXPECT_EQ(fault.frame, 256);
  EXPECT_EQ(fault.count, 257);
  EXPECT_EQ(fault.most, 256);
}

TEST(SpriteSetTest, MakesTheFourTables) {
  // Frame 0 takes 2 layers, as 3 = 1 | 2, and frame 1 takes 1, which makes the 3 sprites the sizes
  // below count on.
  const SpriteSheet sheet = LineFrames({{1, 2, 3}, {4}});
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  const std::vector<Table> tables = SpriteTables(set);
  ASSERT_EQ(tables.size(), std::size_t{4});
  EXPECT_EQ(tables[0].suffix, "sprite_patterns");
  EXPECT_EQ(tables[0].bytes.size(), set.patterns.size() * 32);
  EXPECT_EQ(tables[1].suffix, "sprite_colours");
  EXPECT_EQ(tables[1].bytes.size(), std::size_t{3} * 16);
  // Layer 0 clear of CC, layer 1 with it; the lines past a frame's are of no colour.
  EXPECT_EQ(tables[1].bytes[0] & 0xF0, 0);
  EXPECT_EQ(tables[1].bytes[16] & 0xF0, kCcBit);
  EXPECT_EQ(tables[2].suffix, "sprite_pattern");
  for (std::size_t sprite = 0; sprite < 3; ++sprite) {
    // The VDP numbers patterns in steps of 8 bytes, so one of 32 bytes moves the number on by 4.
    EXPECT_EQ(tables[2].bytes[sprite], set.sprites[sprite].pattern * 4);
  }
  EXPECT_EQ(tables[3].suffix, "frames");
  // Two bytes a frame, its first sprite and its layer count: frame 0 has sprites 0 and 1, frame 1
  // has sprite 2.
  EXPECT_EQ(tables[3].bytes, (std::vector<std::uint8_t>{0, 2, 2, 1}));
}

TEST(SpriteSetTest, ReadsTheSheetsColoursOrSaysWhereItCannot) {
  const Rgba red = DrawnColour(kMsx2DefaultLevels[8]);
  const Rgba white = DrawnColour(kMsx2DefaultLevels[15]);
  DecodedImage good = Transparent(32, 16);
  Paint(good, 17, 3, red);
  Paint(good, 0, 0, white);
  SpriteSheet sheet;
  SheetFault fault;
  ASSERT_EQ(ReadSpriteSheet(good, 16, {}, sheet, fault), SheetResult::Read);
  EXPECT_EQ(sheet.frameCount, 2);
  EXPECT_EQ(FramePixels(sheet, 1)[3 * 16 + 1], 8);
  EXPECT_EQ(FramePixels(sheet, 0)[0], 15);

  DecodedImage narrow = Transparent(40, 16);
  EXPECT_EQ(ReadSpriteSheet(narrow, 16, {}, sheet, fault), SheetResult::PartialFrame);
  EXPECT_EQ(fault.x, 32);
  EXPECT_EQ(fault.frameWidth, 8);
  DecodedImage short_ = Transparent(16, 20);
  EXPECT_EQ(ReadSpriteSheet(short_, 8, {}, sheet, fault), SheetResult::PartialFrame);
  EXPECT_EQ(fault.y, 16);
  EXPECT_EQ(fault.frameHeight, 4);

  DecodedImage faint = good;
  Paint(faint, 20, 5, {255, 0, 0, 100});
  EXPECT_EQ(ReadSpriteSheet(faint, 16, {}, sheet, fault), SheetResult::PartialAlpha);
  EXPECT_EQ(fault.frame, 1);
  EXPECT_EQ(fault.x, 4);
  EXPECT_EQ(fault.y, 5);

  DecodedImage off = good;
  Paint(off, 18, 2, {250, 110, 20, 255}); // levels 7, 3, 1: no entry; 9 is 7, 3, 3
  EXPECT_EQ(ReadSpriteSheet(off, 16, {}, sheet, fault), SheetResult::OffPalette);
  EXPECT_EQ(fault.frame, 1);
  EXPECT_EQ(fault.x, 2);
  EXPECT_EQ(std::min(fault.nearest[0], fault.nearest[1]), 8);
  EXPECT_EQ(std::max(fault.nearest[0], fault.nearest[1]), 9);

  DecodedImage wide = Decoded(SampleSpriteSheets()[0].picture);
  wide.palette.resize(17);
  EXPECT_EQ(ReadSpriteSheet(wide, 16, {}, sheet, fault), SheetResult::TooManyEntries);
  EXPECT_EQ(fault.entries, 17);
  std::array<Levels, kPaletteColours> levels{};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    levels[i] = LevelsOf(wide.palette[i]);
  }
  EXPECT_EQ(ReadSpriteSheet(wide, 16, {levels, std::nullopt}, sheet, fault), SheetResult::Read);
}

// A palette picture of 16 x 16 whose pixel x of every line is index x.
DecodedImage Ramp(const std::vector<Rgba>& palette) {
  DecodedImage image;
  image.width = 16;
  image.height = 16;
  image.indexed = true;
  image.palette = palette;
  for (int i = 0; i < 256; ++i) {
    image.uPixels.push_back(static_cast<std::uint8_t>(static_cast<std::size_t>(i % 16) % palette.size()));
  }
  return image;
}

// Transparency as sheets carry it: every entry of alpha 0, a key colour, the colour of the
// palette's entry 0; and a palette given is applied to a palette picture as to any sheet.
TEST(SpriteSetTest, ReadsTransparencyAsTheSheetCarriesIt) {
  std::vector<Rgba> colours;
  for (std::size_t i = 0; i < 16; ++i) {
    colours.push_back(DrawnColour(kMsx2DefaultLevels[(i + 1) % 16]));
  }
  const Levels magenta = PackLevels(7, 0, 7); // no entry of the MSX2's
  SpriteSheet sheet;
  SheetFault fault;
  {
    std::vector<Rgba> palette = colours;
    palette[2].alpha = 0;
    palette[0].alpha = 255;
    ASSERT_EQ(ReadSpriteSheet(Ramp(palette), 16, {}, sheet, fault), SheetResult::Read);
    EXPECT_EQ(FramePixels(sheet, 0)[0], 0); // index 0, however opaque
    EXPECT_EQ(FramePixels(sheet, 0)[1], 1);
    EXPECT_EQ(FramePixels(sheet, 0)[2], 0);
    EXPECT_EQ(sheet.same[1], 1 << 1);
    palette[5].alpha = 128;
    EXPECT_EQ(ReadSpriteSheet(Ramp(palette), 16, {}, sheet, fault), SheetResult::PartialAlpha);
    EXPECT_EQ(fault.x, 5);
    EXPECT_EQ(fault.colour.alpha, 128);
    // A key colour held by an entry of the picture's own palette makes that entry transparent.
    palette[5] = DrawnColour(magenta);
    ASSERT_EQ(ReadSpriteSheet(Ramp(palette), 16, {std::nullopt, magenta}, sheet, fault), SheetResult::Read);
    EXPECT_EQ(FramePixels(sheet, 0)[5], 0);
    EXPECT_EQ(FramePixels(sheet, 0)[6], 6);
  }
  {
    // Entries i + 1 of the MSX2's at index i: the palette given counts, the picture's order not.
    ASSERT_EQ(ReadSpriteSheet(Ramp(colours), 16, {kMsx2DefaultLevels, std::nullopt}, sheet, fault),
              SheetResult::Read);
    EXPECT_EQ(FramePixels(sheet, 0)[4], 5);
    EXPECT_EQ(FramePixels(sheet, 0)[15], 1); // black, entry 0's colour, held by entry 1
  }
  DecodedImage keyed = Transparent(16, 16);
  Paint(keyed, 0, 0, DrawnColour(magenta));
  Paint(keyed, 1, 0, DrawnColour(kMsx2DefaultLevels[8]));
  ASSERT_EQ(ReadSpriteSheet(keyed, 16, {}, sheet, fault), SheetResult::OffPalette);
  ASSERT_EQ(ReadSpriteSheet(keyed, 16, {std::nullopt, magenta}, sheet, fault), SheetResult::Read);
  EXPECT_EQ(FramePixels(sheet, 0)[0], 0);
  EXPECT_EQ(FramePixels(sheet, 0)[1], 8);
  EXPECT_EQ(ReadSpriteSheet(keyed, 16, {std::nullopt, kMsx2DefaultLevels[8]}, sheet, fault),
            SheetResult::KeyIsAnEntry);
  EXPECT_EQ(fault.entries, 8);
  // A sheet drawn on entry 0's colour, which no other entry holds.
  std::array<Levels, kPaletteColours> onMagenta = kMsx2DefaultLevels;
  onMagenta[0] = magenta;
  ASSERT_EQ(ReadSpriteSheet(keyed, 16, {onMagenta, std::nullopt}, sheet, fault), SheetResult::Read);
  EXPECT_EQ(FramePixels(sheet, 0)[0], 0);
  onMagenta[9] = magenta;
  ASSERT_EQ(ReadSpriteSheet(keyed, 16, {onMagenta, std::nullopt}, sheet, fault), SheetResult::Read);
  EXPECT_EQ(FramePixels(sheet, 0)[0], 9);
}

TEST(SpriteSetTest, PreviewsEachFrameAsShownBesideItsLayers) {
  const SampleSheet sample = SampleSpriteSheets()[1];
  const SpriteSheet sheet = SheetOf(sample.picture, sample.size);
  SpriteSet set;
  SpriteFault fault;
  ASSERT_EQ(MakeSpriteSet(sheet, kDefaultMaxLayers, set, fault), SpriteResult::Made);
  const IndexedImage preview = DrawSprites(set, sheet);
  // Five cells of 16 * 4 = 64 pixels with a gap of one between them, and none after the last: 324.
  // The rows of frames are spaced the same way.
  EXPECT_EQ(preview.width, 5 * 65 - 1);
  EXPECT_EQ(preview.height, sheet.frameCount * 65 - 1);
  for (int f = 0; f < sheet.frameCount; ++f) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Samples inside each 4 x 4 block of the leftmost cell, where the frame stands as shown.
        ASSERT_EQ(IndexAt(preview, x * 4 + 2, f * 65 + y * 4 + 1), FramePixels(sheet, f)[y * 16 + x]);
      }
    }
  }
}

TEST(SpriteSetTest, OrdersThePaletteNeverWorseAndTheTilesShowAsBefore) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SpriteSheet sheet = SheetOf(RandomFewColourSheet(64, seed), 16);
    const Renumbering order = OrderPalette(sheet);
    EXPECT_LE(SheetLayers(sheet, order), SheetLayers(sheet, KeptOrder()));
    // Index 0 is transparent and must keep its number, and no two colours may get the same one, or
    // they could no longer be told apart.
    EXPECT_EQ(order[0], 0);
    std::array<bool, 16> taken{};
    for (const std::uint8_t number : order) {
      EXPECT_FALSE(taken[number]);
      taken[number] = true;
    }
  }
  // Colours 1, 2, 4 on every line take 3 layers; numbered as 1, 2, 3 they take 2.
  const SpriteSheet three = LineFrames({{1, 2, 4}});
  EXPECT_EQ(SheetLayers(three, OrderPalette(three)), 2);

  std::mt19937 random(11); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same tiles every run
  TileSet tiles{};
  for (std::uint8_t& uByte : tiles.uPalette) {
    // The mask keeps three bits in each half of the byte, so each level stays within 0 to 7.
    uByte = static_cast<std::uint8_t>(random() & 0x77u);
  }
  for (std::uint8_t& uByte : tiles.uPatterns) {
    uByte = static_cast<std::uint8_t>(random());
  }
  for (std::uint8_t& uByte : tiles.uColours) {
    uByte = static_cast<std::uint8_t>(random());
  }
  const Renumbering order = OrderPalette(SheetOf(RandomFewColourSheet(16, 4), 16));
  const IndexedImage before = DrawTileSet(tiles, 1);
  const IndexedImage after = DrawTileSet(RenumberedTiles(tiles, order), 1);
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      const Rgba a = before.palette[static_cast<std::size_t>(IndexAt(before, x, y))];
      const Rgba b = after.palette[static_cast<std::size_t>(IndexAt(after, x, y))];
      // Renumbering changes the indices by design, so the pictures are compared by the colours
      // those indices stand for.
      ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha)
          << x << ", " << y;
    }
  }
}

} // namespace
