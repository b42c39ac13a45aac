#include "tileset/tvk_loader.h"

#include <algorithm>

#include "marked_tile_set.h"
#include "test_files.h"
#include "tileset/sc4_loader.h"

namespace {

class LoadTvkFileTest : public FileTest {
protected:
  FileFault fault_;
};

bool SameTiles(const TileSet& a, const TileSet& b) {
  return a.uPalette == b.uPalette && a.uPatterns == b.uPatterns && a.uColours == b.uColours;
}

TEST_F(LoadTvkFileTest, LoadsTheTileSetOfItsSc4File) {
  WriteBytes(Path("in.sc4"), SampleSc4());
  WriteBytes(Path("in.tvk"), ExpectedTvk(SampleSc4()));
  TileSet fromSc4;
  ASSERT_EQ(LoadSc4File(Path("in.sc4").c_str(), fromSc4, fault_), LoadResult::Loaded);
  TileSet fromTvk = MarkedTileSet();

  ASSERT_EQ(LoadTvkFile(Path("in.tvk").c_str(), fromTvk, fault_), LoadResult::Loaded);

  EXPECT_TRUE(SameTiles(fromTvk, fromSc4));
}

TEST_F(LoadTvkFileTest, TakesEachBlockFromItsPlace) {
  Bytes tvk = ExpectedTvk(Bytes(4128, 0x00));
  tvk[7] = 0x01;    // first pattern row
  tvk[2054] = 0x02; // last pattern row
  tvk[2055] = 0x03; // first colour row
  tvk[4102] = 0x04; // last colour row
  tvk[4104] = 0x05; // palette, first byte
  tvk[4135] = 0x06; // palette, last byte
  tvk[4103] = 0xEE; // the zero bytes, which the loader does not look at
  tvk[4391] = 0xEE;
  WriteBytes(Path("in.tvk"), tvk);
  TileSet tiles;

  ASSERT_EQ(LoadTvkFile(Path("in.tvk").c_str(), tiles, fault_), LoadResult::Loaded);

  TileSet expected{};
  expected.uPatterns.front() = 0x01;
  expected.uPatterns.back() = 0x02;
  expected.uColours.front() = 0x03;
  expected.uColours.back() = 0x04;
  expected.uPalette.front() = 0x05;
  expected.uPalette.back() = 0x06;
  EXPECT_TRUE(SameTiles(tiles, expected));
}

TEST_F(LoadTvkFileTest, RejectsEveryOtherSizeWithoutReading) {
  for (const std::size_t size : {0u, 7u, 4128u, 4391u, 4393u, 8784u}) {
    Bytes tvk = ExpectedTvk(SampleSc4());
    tvk.resize(size, 0x00);
    WriteBytes(Path("in.tvk"), tvk);
    TileSet tiles = MarkedTileSet();
    FileFault fault;
    EXPECT_EQ(LoadTvkFile(Path("in.tvk").c_str(), tiles, fault), LoadResult::NotTvk) << size;
    EXPECT_EQ(fault.size, static_cast<long long>(size));
    EXPECT_EQ(fault.error, 0);
    EXPECT_TRUE(StillMarked(tiles)) << size;
  }
}

TEST_F(LoadTvkFileTest, RejectsAWrongByteAnywhereInTheHeader) {
  for (std::size_t at = 0; at < 7; ++at) {
    Bytes tvk = ExpectedTvk(SampleSc4());
    tvk[at] ^= 0x20; // "tAVIK", ..., and 0x21 for 0x01
    WriteBytes(Path("in.tvk"), tvk);
    TileSet tiles = MarkedTileSet();
    FileFault fault;
    EXPECT_EQ(LoadTvkFile(Path("in.tvk").c_str(), tiles, fault), LoadResult::NotTvk) << at;
    EXPECT_EQ(fault.size, 4392);
    EXPECT_EQ(fault.error, 0);
    EXPECT_TRUE(StillMarked(tiles)) << at;
  }
}

TEST_F(LoadTvkFileTest, CannotOpenAMissingFile) {
  TileSet tiles = MarkedTileSet();
  EXPECT_EQ(LoadTvkFile(Path("missing.tvk").c_str(), tiles, fault_), LoadResult::CannotOpen);
  EXPECT_NE(fault_.error, 0);
  EXPECT_TRUE(StillMarked(tiles));
}

} // namespace
