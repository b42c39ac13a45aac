#include "pack_order/pack_order.h"

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mixed_fonts.h"
#include "pack_order/row_options.h"
#include "picture/tile_picture.h"
#include "test_files.h"
#include "tileset/sc4_format.h"

namespace {

TileSet TileSetOfFile(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  Sc4Bytes sc4{};
  EXPECT_EQ(bytes.size(), sc4.size()) << path;
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), sc4.size())),
            sc4.begin());
  return TileSetOfSc4(sc4);
}

// The same pixels with about half the rows written the other way round, as a tile set drawn
// by hand in either orientation holds them.
TileSet TurnedAtRandom(TileSet tiles, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    if (random() % 2 == 0) {
      const TileRow row = Inverted({tiles.uPatterns[i], tiles.uColours[i]});
      tiles.uPatterns[i] = row.uPattern;
      tiles.uColours[i] = row.uColour;
    }
  }
  return tiles;
}

TileSet Random(unsigned seed, bool manySingleColour) {
  std::mt19937 random(seed);
  TileSet tiles{};
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    const auto pick = random() % 8;
    tiles.uPatterns[i] = manySingleColour && pick < 3 ? static_cast<std::uint8_t>(pick == 0 ? 0x00 : 0xFF)
                                                      : static_cast<std::uint8_t>(random());
    tiles.uColours[i] =
        static_cast<std::uint8_t>(manySingleColour && pick == 2 ? (random() % 16) * 0x11 : random());
  }
  for (std::uint8_t& uByte : tiles.uPalette) {
    uByte = static_cast<std::uint8_t>(random() & 0x77);
  }
  return tiles;
}

void ExpectSamePicture(const TileSet& made, const TileSet& tiles, const std::string& what) {
  const IndexedImage before = DrawTileSet(tiles, 1);
  const IndexedImage after = DrawTileSet(made, 1);
  EXPECT_EQ(after.width, before.width) << what;
  EXPECT_EQ(after.height, before.height) << what;
  // Index by index: the same colour of the palette at every pixel.
  EXPECT_EQ(after.uRows, before.uRows) << what;
  EXPECT_EQ(made.uPalette, tiles.uPalette) << what;
}

// A test's name of a case's words: letters and digits, the rest underscores.
std::string TestNameOf(const std::string& what) {
  std::string name = what;
  for (char& c : name) {
    c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  }
  return name;
}

// Each tile set a test of its own, so that the searches run side by side.
struct KeptCase {
  const char* what;
  TileSet (*tiles)();
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.what; }

const KeptCase kKeptCases[] = {
    {"font", [] { return TileSetOfFile(ZANDREL_EXAMPLES "/font.sc4"); }},
    {"bricks", [] { return TileSetOfFile(ZANDREL_EXAMPLES "/bricks.sc4"); }},
    {"sample", [] { return TileSetOfFile(ZANDREL_SAMPLES "/sample.sc4"); }},
    {"font turned", [] { return TurnedAtRandom(TileSetOfFile(ZANDREL_EXAMPLES "/font.sc4"), 1); }},
    {"bricks turned", [] { return TurnedAtRandom(TileSetOfFile(ZANDREL_EXAMPLES "/bricks.sc4"), 2); }},
    {"random", [] { return Random(3, false); }},
    {"random, many rows of one colour", [] { return Random(4, true); }},
};

class PackOrderKeepsTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(PackOrderKeepsTest, KeepsEveryPixelAndNeverPacksLarger) {
  const KeptCase& c = GetParam();
  const TileSet tiles = c.tiles();
  const TileSet made = PackOrderOf(tiles);
  ExpectSamePicture(made, tiles, c.what);
  EXPECT_LE(PackedTablesSize(made), PackedTablesSize(tiles));
}

INSTANTIATE_TEST_SUITE_P(TileSets, PackOrderKeepsTest, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& kept) {
                           return TestNameOf(kept.param.what);
                         });

TEST(PackOrder, PacksATileSetDrawnInEitherOrientationAsSmallAsItsOwnAlmost) {
  for (const char* name : {"font", "bricks"}) {
    const TileSet own = TileSetOfFile(std::string(ZANDREL_EXAMPLES "/") + name + ".sc4");
    const TileSet turned = TurnedAtRandom(own, 5);
    const std::size_t packed = PackedTablesSize(PackOrderOf(turned));
    // Turned at random, the tables pack some six times larger; the order finds its way back
    // to within a tenth of the tile set's own.
    EXPECT_GT(PackedTablesSize(turned), 5 * PackedTablesSize(own)) << name;
    EXPECT_LE(packed * 10, PackedTablesSize(own) * 11) << name;
  }
}

// A font whose letters' gradient crosses the background's number, stored with each row's
// higher (or lower) colour set, holds some letters' rows inverted and packs a tenth or more
// larger than stored cleanly; the order turns each pair of colours' rows one way round and
// packs it as small as the clean font, or within 2 % of it. Where the letters' colours step on
// by three a letter, a font of many letters packs that small only with each letter's empty rows
// in that letter's colours, as the clean font has them, not in those of the same line of the
// letter before.
TEST(PackOrder, PacksAFontStoredInMixedOrientationAsSmallAsStoredCleanly) {
  const TileSet font = TileSetOfFile(ZANDREL_EXAMPLES "/font.sc4");
  const struct {
    const char* what;
    TileSet letters;
    std::vector<Gradient> gradients;
  } cases[] = {
      {"font", font, {{{2, 3, 5, 6}, 1}, {{11, 9, 7, 5, 3, 2, 6, 8}, 1}}},
      {"many letters", ManyLettersOf(font), {{{3, 15, 7, 7, 9, 1, 7, 3}, 3}}},
  };
  for (const auto& c : cases) {
    for (const MixedFont& mixed : MixedFontsOf(c.letters, c.gradients)) {
      const std::string what = std::string(c.what) + ", " + mixed.what;
      ExpectSamePicture(mixed.mixed, mixed.clean, what);
      const std::size_t clean = PackedTablesSize(mixed.clean);
      EXPECT_GT(PackedTablesSize(mixed.mixed) * 100, clean * 110) << what;
      const TileSet made = PackOrderOf(mixed.mixed);
      ExpectSamePicture(made, mixed.mixed, what);
      EXPECT_LE(PackedTablesSize(made) * 100, clean * 102) << what;
    }
  }
}

// A font painted in a gradient by line that crosses the background's number, its rows stored
// either way round (at random, or each with its higher or lower colour set), packs up to six
// times larger than stored cleanly. No one rule for every row, nor one pair's turn at a time
// from the turns most rows have, brings it back: its letters' colours, some below the
// background and some above, pack small only all set, and its empty rows only in the colours
// of their line, as the clean font has them.
struct CrossingCase {
  const char* what;
  TileSet (*letters)();
  LineGradient gradient;
  unsigned seed; // of the rows' turns at random
};

void PrintTo(const CrossingCase& c, std::ostream* out) { *out << c.what << " " << c.seed; }

TileSet Font() { return TileSetOfFile(ZANDREL_EXAMPLES "/font.sc4"); }

TileSet ManyLetters() { return ManyLettersOf(Font()); }

const CrossingCase kCrossingCases[] = {
    {"font", Font, {{2, 3, 10, 11, 9, 3, 2, 6}, 7}, 1},
    // Every other 16 tiles over another background: a colour of the letters may then show
    // in more rows than one background, though in fewer pixels.
    {"font, two backgrounds", Font, {{2, 3, 10, 11, 9, 3, 2, 6}, 7, 13}, 1},
    {"font, two backgrounds, a run of one colour", Font, {{6, 12, 12, 12, 7, 6, 15, 7}, 10, 14}, 1},
    {"many letters", ManyLetters, {{2, 3, 10, 11, 9, 3, 2, 6}, 7}, 2},
    {"many letters, a repeating gradient", ManyLetters, {{8, 9, 4, 5, 8, 9, 4, 5}, 6}, 3},
};

// Each font a test of its own, so that the searches run side by side.
class PackOrderCrossingTest : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(PackOrderCrossingTest, PacksAFontInACrossingGradientByLineAsSmallAsStoredCleanly) {
  const CrossingCase& c = GetParam();
  for (const MixedFont& mixed : LineGradientFontsOf(c.letters(), {c.gradient}, c.seed)) {
    const std::string what = std::string(c.what) + ", " + mixed.what;
    ExpectSamePicture(mixed.mixed, mixed.clean, what);
    const TileSet made = PackOrderOf(mixed.mixed);
    ExpectSamePicture(made, mixed.mixed, what);
    EXPECT_LE(PackedTablesSize(made), PackedTablesSize(mixed.mixed)) << what;
    EXPECT_LE(PackedTablesSize(made) * 100, PackedTablesSize(mixed.clean) * 102) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PackOrderCrossingTest, ::testing::ValuesIn(kCrossingCases),
                         [](const ::testing::TestParamInfo<CrossingCase>& crossing) {
                           return TestNameOf(crossing.param.what);
                         });

// A tile set that every rule packs larger than its own order: its patterns are 1024 random
// bytes twice over, one long copy, which turning any row of its two colours (1 and 2, either
// way round at random) breaks, and the few rows of one colour in the second half, each with its
// twin's pattern, are written like their neighbours by the rules that keep the rows' turns.
TileSet CopiedTwiceInMixedTurns(unsigned seed) {
  std::mt19937 random(seed);
  TileSet tiles{};
  for (std::size_t i = 0; i < kPatternsSize / 2; ++i) {
    tiles.uPatterns[i] = tiles.uPatterns[i + kPatternsSize / 2] =
        static_cast<std::uint8_t>(1 + random() % 254);
  }
  for (std::uint8_t& uColour : tiles.uColours) {
    uColour = random() % 2 == 0 ? 0x12 : 0x21;
  }
  for (std::size_t i = kPatternsSize / 2 + 10; i < kPatternsSize; i += 50) {
    tiles.uColours[i] = 0x11;
  }
  return tiles;
}

TEST(PackOrder, KeepsTheOwnOrderWhereEveryRulePacksLarger) {
  const TileSet tiles = CopiedTwiceInMixedTurns(7);
  const TileSet made = PackOrderOf(tiles);
  EXPECT_EQ(PackedTablesSize(made), PackedTablesSize(tiles));
  EXPECT_EQ(made.uPatterns, tiles.uPatterns);
  EXPECT_EQ(made.uColours, tiles.uColours);
}

TEST(PackOrder, PacksTheBricksSmallerThanTheirOwnOrder) {
  const TileSet bricks = TileSetOfFile(ZANDREL_EXAMPLES "/bricks.sc4");
  EXPECT_LT(PackedTablesSize(PackOrderOf(bricks)), PackedTablesSize(bricks));
}

TEST(RowOptions, FindsTheRowsOfOneColourAndTheirWays) {
  const struct {
    TileRow row;
    int colour;
  } cases[] = {
      {{0x00, 0x4B}, 4}, {{0xFF, 0x4B}, 0xB}, {{0x5A, 0x77}, 7}, {{0x5A, 0x4B}, -1}, {{0x01, 0x10}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SingleColourOf(c.row), c.colour) << int{c.row.uPattern} << " " << int{c.row.uColour};
    EXPECT_EQ(SingleColourOf(Inverted(c.row)), c.colour);
  }
  for (const TileRow row : SingleColourRowsNear(9, {0x3C, 0x12}).rows) {
    EXPECT_EQ(SingleColourOf(row), 9);
  }
}

} // namespace
