#include "tileset/sc4_loader.h"
#include "tileset/sc4_writer.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_loader.h"
#include "tileset/tvk_writer.h"

#include <filesystem>

#include "expected_bload.h"
#include "posix_host.h"
#include "sample_tile_sets.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class TileSetLoaderTest : public FileTest {
protected:
  FileFault fault_;
};

TEST_F(TileSetLoaderTest, LoadsAnSc4FileAndTheTvkFileMadeOfItAlike) {
  WriteBytes(Path("in.sc4"), SampleSc4());
  WriteBytes(Path("in.tvk"), ExpectedTvk(SampleSc4()));
  TileSet fromSc4 = MarkedTileSet();
  TileSet fromTvk = MarkedTileSet();

  ASSERT_EQ(LoadSc4File(Path("in.sc4").c_str(), fromSc4, fault_), LoadResult::Loaded);
  ASSERT_EQ(LoadTvkFile(Path("in.tvk").c_str(), fromTvk, fault_), LoadResult::Loaded);

  EXPECT_TRUE(SameTiles(fromTvk, fromSc4));
  EXPECT_EQ(fromSc4.uPatterns[0], ExpectedTvk(SampleSc4())[kTvkPatternsAt]);
}

TEST_F(TileSetLoaderTest, TakesAnyFileOfTheSc4SizeForAnSc4File) {
  WriteBytes(Path("notes.txt"), Bytes(kSc4Size, 'x'));
  TileSet tiles;
  EXPECT_EQ(LoadSc4File(Path("notes.txt").c_str(), tiles, fault_), LoadResult::Loaded);
}

// Whether the loader of a format answers that the file is not of that format.
bool IsNotSc4(const char* path, TileSet& tiles, FileFault& fault) {
  return LoadSc4File(path, tiles, fault) == LoadResult::NotSc4;
}
bool IsNotTvk(const char* path, TileSet& tiles, FileFault& fault) {
  return LoadTvkFile(path, tiles, fault) == LoadResult::NotTvk;
}

struct SizeCase {
  const char* format;
  bool (*isNotOfFormat)(const char*, TileSet&, FileFault&);
  std::vector<std::size_t> sizes;
};

TEST_F(TileSetLoaderTest, RejectsEveryOtherSizeWithoutReading) {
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
TEST_F(TileSetLoaderTest, RejectsAFileOfMoreThan4GiBWithItsSize) {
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

TEST_F(TileSetLoaderTest, RejectsATvkFileWithoutItsHeader) {
  Bytes tvk = ExpectedTvk(SampleSc4());
  tvk[0] = 't';
  WriteBytes(Path("in.tvk"), tvk);
  TileSet tiles = MarkedTileSet();

  EXPECT_EQ(LoadTvkFile(Path("in.tvk").c_str(), tiles, fault_), LoadResult::NotTvk);

  EXPECT_EQ(fault_.size, static_cast<std::int64_t>(kTvkSize));
  EXPECT_EQ(fault_.error, 0);
  EXPECT_TRUE(StillMarked(tiles));
}

TEST_F(TileSetLoaderTest, CannotOpenAMissingFile) {
  TileSet tiles = MarkedTileSet();
  FileFault sc4;
  EXPECT_EQ(LoadSc4File(Path("missing").c_str(), tiles, sc4), LoadResult::CannotOpen);
  EXPECT_NE(sc4.error, 0);
  FileFault tvk;
  EXPECT_EQ(LoadTvkFile(Path("missing").c_str(), tiles, tvk), LoadResult::CannotOpen);
  EXPECT_NE(tvk.error, 0);
  EXPECT_TRUE(StillMarked(tiles));
}

TEST_F(TileSetLoaderTest, WritesEachFormatAsItsLoaderReadsIt) {
  const TileSet tiles = SampleTileSet();
  ASSERT_EQ(WriteSc4File(Path("out.sc4").c_str(), tiles, fault_), WriteResult::Written);
  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles, fault_), WriteResult::Written);

  EXPECT_EQ(ReadBytes(Path("out.tvk")), ExpectedTvk(ReadBytes(Path("out.sc4"))));
  TileSet fromSc4 = MarkedTileSet();
  ASSERT_EQ(LoadSc4File(Path("out.sc4").c_str(), fromSc4, fault_), LoadResult::Loaded);
  EXPECT_TRUE(SameTiles(fromSc4, tiles));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"out.sc4", "out.tvk"}));
}

TEST_F(TileSetLoaderTest, ReportsAnOutputThatCannotBeCreated) {
  const TileSet tiles = SampleTileSet();
  for (const auto write : {WriteSc4File, WriteTvkFile}) {
    FileFault fault;
    EXPECT_EQ(write(Path("missing/out").c_str(), tiles, fault), WriteResult::CannotCreate);
    EXPECT_NE(fault.error, 0);
  }
  EXPECT_TRUE(NamesIn(dir_).empty());
}

// Each kind, known by what the file holds, whatever its name.
TEST_F(TileSetLoaderTest, LoadsEachKindByItsContent) {
  WriteBytes(Path("tiles"), SampleSc4());
  WriteBytes(Path("tiles.sc4"), ExpectedTvk(SampleSc4()));
  WriteBytes(Path("image"), ExpectedBload(SampleSc4()));
  TileSet expected = MarkedTileSet();
  ASSERT_EQ(LoadSc4File(Path("tiles").c_str(), expected, fault_), LoadResult::Loaded);
  const std::pair<const char*, TileKind> cases[] = {
      {"tiles", TileKind::Sc4}, {"tiles.sc4", TileKind::Tvk}, {"image", TileKind::Bload}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    TileSet tiles = MarkedTileSet();
    TileKind found{};
    ASSERT_EQ(LoadTileSetFile(Path(name).c_str(), tiles, found, fault_), LoadResult::Loaded);
    EXPECT_EQ(found, kind);
    EXPECT_TRUE(SameTiles(tiles, expected));
    EXPECT_EQ(TileSetKindAt(Path(name).c_str()), kind);
  }
}

TEST_F(TileSetLoaderTest, TellsWhatIsNoTileSetWithItsSize) {
  Bytes headless = ExpectedTvk(SampleSc4());
  headless[4] = 'X';
  Bytes headlessImage = ExpectedBload(SampleSc4());
  headlessImage[3] = 0x7F;
  const std::pair<const char*, Bytes> cases[] = {{"empty", {}},
                                                 {"short", Bytes(4127, 1)},
                                                 {"headless", headless},
                                                 {"long", Bytes(4393, 1)},
                                                 {"headless image", headlessImage},
                                                 {"short image", Bytes(kBloadSize - 1, 0)},
                                                 {"long image", Bytes(kBloadSize + 1, 0)}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name), bytes);
    TileSet tiles = MarkedTileSet();
    TileKind kind{};
    FileFault fault;
    EXPECT_EQ(LoadTileSetFile(Path(name).c_str(), tiles, kind, fault), LoadResult::NotTileSet);
    EXPECT_EQ(fault.size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(StillMarked(tiles));
    EXPECT_EQ(TileSetKindAt(Path(name).c_str()), std::nullopt);
  }
  TileSet tiles = MarkedTileSet();
  TileKind kind{};
  EXPECT_EQ(LoadTileSetFile(Path("missing").c_str(), tiles, kind, fault_), LoadResult::CannotOpen);
  EXPECT_EQ(TileSetKindAt(Path("missing").c_str()), std::nullopt);
}

// Looking for a tile set in the way of an output must never read what only a regular file's
// bytes would tell: a FIFO would hold the run, a device give endless bytes.
TEST_F(TileSetLoaderTest, LooksForATileSetOnlyInARegularFile) {
  SKIP_WITHOUT_POSIX("makes a FIFO");
  ASSERT_TRUE(MakeFifo(Path("fifo")));
  EXPECT_EQ(TileSetKindAt(Path("fifo").c_str()), std::nullopt);
  EXPECT_EQ(TileSetKindAt("/dev/zero"), std::nullopt);
  EXPECT_EQ(TileSetKindAt(dir_.c_str()), std::nullopt);
  WriteBytes(Path("tiles"), SampleSc4());
  fs::create_symlink("tiles", Path("link"));
  EXPECT_EQ(TileSetKindAt(Path("link").c_str()), TileKind::Sc4);
}

} // namespace
