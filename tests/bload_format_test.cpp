#include "tileset/bload_format.h"

#include "expected_bload.h"
#include "sample_tile_sets.h"
#include "tileset/sc4_format.h"

namespace {

Sc4Bytes Sc4Of(const Bytes& bytes) {
  Sc4Bytes sc4{};
  std::copy(bytes.begin(), bytes.end(), sc4.begin());
  return sc4;
}

BloadBytes BloadOf(const Bytes& bytes) {
  BloadBytes bload{};
  std::copy(bytes.begin(), bytes.end(), bload.begin());
  return bload;
}

TEST(BloadFormatTest, WritesEveryByteOfVideoMemoryWhereScreen4HasIt) {
  const Bytes sc4 = SampleSc4();
  const BloadBytes bload = BloadBytesOf(TileSetOfSc4(Sc4Of(sc4)));
  EXPECT_TRUE(Bytes(bload.begin(), bload.end()) == ExpectedBload(sc4));
}

// As a picture drawn on an MSX and saved with BSAVE holds it: only the first third's tiles and
// the palette count, whatever the names, sprites and other thirds hold.
TEST(BloadFormatTest, ReadsTheFirstThirdAndThePalette) {
  const Bytes sc4 = SampleSc4();
  Bytes image = ExpectedBload(sc4);
  for (std::size_t at = 7 + 0x0800; at < 7 + 0x1B80; ++at) {
    image[at] = static_cast<std::uint8_t>(at * 7);
  }
  for (std::size_t at = 7 + 0x1BA0; at < 7 + 0x2000; ++at) {
    image[at] = static_cast<std::uint8_t>(at * 11);
  }
  for (std::size_t at = 7 + 0x2800; at < image.size(); ++at) {
    image[at] = static_cast<std::uint8_t>(at * 13);
  }
  TileSet tiles = MarkedTileSet();
  ASSERT_TRUE(TileSetOfBload(BloadOf(image), tiles));
  EXPECT_TRUE(Sc4BytesOf(tiles) == Sc4Of(sc4));
}

TEST(BloadFormatTest, TakesNoImageWithoutItsHeader) {
  const Bytes image = ExpectedBload(SampleSc4());
  for (std::size_t at = 0; at < 7; ++at) {
    SCOPED_TRACE(at);
    Bytes changed = image;
    changed[at] ^= 0x01;
    TileSet tiles = MarkedTileSet();
    EXPECT_FALSE(TileSetOfBload(BloadOf(changed), tiles));
    EXPECT_TRUE(StillMarked(tiles));
  }
}

} // namespace
