#include "tileset/tile_files.h"

#include "sample_tile_sets.h"
#include "test_files.h"

namespace {

class TileFilesTest : public FileTest {
protected:
  FileFault fault_;
};

TEST_F(TileFilesTest, LoadsAnSc4FileAndTheTvkFileMadeOfItAlike) {
  WriteBytes(Path("in.sc4"), SampleSc4());
  WriteBytes(Path("in.tvk"), ExpectedTvk(SampleSc4()));
  TileSet fromSc4 = MarkedTileSet();
  TileSet fromTvk = MarkedTileSet();

  ASSERT_EQ(LoadSc4File(Path("in.sc4").c_str(), fromSc4, fault_), LoadResult::Loaded);
  ASSERT_EQ(LoadTvkFile(Path("in.tvk").c_str(), fromTvk, fault_), TvkLoadResult::Loaded);

  EXPECT_TRUE(SameTiles(fromTvk, fromSc4));
  EXPECT_EQ(fromSc4.uPatterns[0], ExpectedTvk(SampleSc4())[kTvkPatternsAt]);
}

TEST_F(TileFilesTest, TakesAnyFileOfTheSc4SizeForAnSc4File) {
  WriteBytes(Path("notes.txt"), Bytes(kSc4Size, 'x'));
  TileSet tiles;
  EXPECT_EQ(LoadSc4File(Path("notes.txt").c_str(), tiles, fault_), LoadResult::Loaded);
}

// Whether the loader of a format answers that the file is not of that format.
bool IsNotSc4(const char* path, TileSet& tiles, FileFault& fault) {
  return LoadSc4File(path, tiles, fault) == LoadResult::NotSc4;
}
bool IsNotTvk(const char* path, TileSet& tiles, FileFault& fault) {
  return LoadTvkFile(path, tiles, fault) == TvkLoadResult::NotTvk;
}

struct SizeCase {
  const char* format;
  bool (*isNotOfFormat)(const char*, TileSet&, FileFault&);
  std::vector<std::size_t> sizes;
};

TEST_F(TileFilesTest, RejectsEveryOtherSizeWithoutReading) {
  const SizeCase cases[] = {{"SC4", IsNotSc4, {0, 1, 4127, 4129, 4392, 8256}},
                            {"TVK", IsNotTvk, {0, 7, 4128, 4391, 4393, 8784}}};
  for (const SizeCase& c : cases) {
    for (const std::size_t size : c.sizes) {
      SCOPED_TRACE(std::string(c.format) + ", " + std::to_string(size) + " bytes");
      Bytes bytes = ExpectedTvk(SampleSc4());
      bytes.resize(size, 0x00);
      WriteBytes(Path("in"), bytes);
      TileSet tiles = MarkedTileSet();
      FileFault fault;
      EXPECT_TRUE(c.isNotOfFormat(Path("in").c_str(), tiles, fault));
      EXPECT_EQ(fault.size, static_cast<std::int64_t>(size));
      EXPECT_EQ(fault.error, 0);
      EXPECT_TRUE(StillMarked(tiles));
    }
  }
}

// The sizes past 2 and 4 GiB, which 32-bit measures get wrong.
TEST_F(TileFilesTest, RejectsAFileOfMoreThan4GiBWithItsSize) {
  for (const std::uint64_t size : {(std::uint64_t{3} << 30), (std::uint64_t{4} << 30) + kSc4Size}) {
    SCOPED_TRACE(size);
    WriteSparseFile(Path("big.sc4"), size);
    TileSet tiles = MarkedTileSet();
    FileFault fault;
    EXPECT_EQ(LoadSc4File(Path("big.sc4").c_str(), tiles, fault), LoadResult::NotSc4);
    EXPECT_EQ(fault.size, static_cast<std::int64_t>(size));
    EXPECT_TRUE(StillMarked(tiles));
  }
}

TEST_F(TileFilesTest, RejectsATvkFileWithoutItsHeader) {
  Bytes tvk = ExpectedTvk(SampleSc4());
  tvk[0] = 't';
  WriteBytes(Path("in.tvk"), tvk);
  TileSet tiles = MarkedTileSet();

  EXPECT_EQ(LoadTvkFile(Path("in.tvk").c_str(), tiles, fault_), TvkLoadResult::NotTvk);

  EXPECT_EQ(fault_.size, static_cast<std::int64_t>(kTvkSize));
  EXPECT_EQ(fault_.error, 0);
  EXPECT_TRUE(StillMarked(tiles));
}

TEST_F(TileFilesTest, CannotOpenAMissingFile) {
  TileSet tiles = MarkedTileSet();
  FileFault sc4;
  EXPECT_EQ(LoadSc4File(Path("missing").c_str(), tiles, sc4), LoadResult::CannotOpen);
  EXPECT_NE(sc4.error, 0);
  FileFault tvk;
  EXPECT_EQ(LoadTvkFile(Path("missing").c_str(), tiles, tvk), TvkLoadResult::CannotOpen);
  EXPECT_NE(tvk.error, 0);
  EXPECT_TRUE(StillMarked(tiles));
}

TEST_F(TileFilesTest, WritesEachFormatAsItsLoaderReadsIt) {
  const TileSet tiles = SampleTileSet();
  ASSERT_EQ(WriteSc4File(Path("out.sc4").c_str(), tiles, fault_), WriteResult::Written);
  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles, fault_), WriteResult::Written);

  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(ReadBytes(Path("out.sc4"))));
  TileSet fromSc4 = MarkedTileSet();
  ASSERT_EQ(LoadSc4File(Path("out.sc4").c_str(), fromSc4, fault_), LoadResult::Loaded);
  EXPECT_TRUE(SameTiles(fromSc4, tiles));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"out.sc4", "out.tvk"}));
}

TEST_F(TileFilesTest, ReportsAnOutputThatCannotBeCreated) {
  const TileSet tiles = SampleTileSet();
  for (const auto write : {WriteSc4File, WriteTvkFile}) {
    FileFault fault;
    EXPECT_EQ(write(Path("missing/out").c_str(), tiles, fault), WriteResult::CannotCreate);
    EXPECT_NE(fault.error, 0);
  }
  EXPECT_TRUE(NamesIn(dir_).empty());
}

} // namespace
