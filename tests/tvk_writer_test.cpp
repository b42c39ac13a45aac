#include "tileset/tvk_writer.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "test_files.h"

namespace {

TileSet SampleTileSet() {
  TileSet tiles;
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    tiles.uPatterns[i] = static_cast<std::uint8_t>(i * 3 + 1);
    tiles.uColours[i] = static_cast<std::uint8_t>(i * 5 + 2);
  }
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    tiles.uPalette[i] = static_cast<std::uint8_t>(0xE0 + i);
  }
  return tiles;
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + size));
}

template <std::size_t N> Bytes AsBytes(const std::array<std::uint8_t, N>& block) {
  return Bytes(block.begin(), block.end());
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

bool IsLink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

class WriteTvkFileTest : public FileTest {
protected:
  const TileSet tiles_ = SampleTileSet();
};

TEST_F(WriteTvkFileTest, LaysOutTheTvkFile) {
  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_), WriteResult::Written);

  const Bytes tvk = ReadBytes(Path("out.tvk"));
  ASSERT_EQ(tvk.size(), 4392u);
  EXPECT_EQ(Slice(tvk, 0, 7), (Bytes{0x54, 0x41, 0x56, 0x49, 0x4B, 0x01, 0x00}));
  EXPECT_EQ(Slice(tvk, 7, 2048), AsBytes(tiles_.uPatterns));
  EXPECT_EQ(Slice(tvk, 2055, 2048), AsBytes(tiles_.uColours));
  EXPECT_EQ(tvk[4103], 0x00);
  EXPECT_EQ(Slice(tvk, 4104, 32), AsBytes(tiles_.uPalette));
  EXPECT_EQ(Slice(tvk, 4136, 256), Bytes(256, 0x00));
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
}

TEST_F(WriteTvkFileTest, WritesOnlyZerosAfterTheHeaderOfAnEmptyTileSet) {
  const TileSet zeros{};
  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), zeros), WriteResult::Written);

  Bytes expected = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
  expected.resize(4392, 0x00);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), expected);
}

TEST_F(WriteTvkFileTest, ReplacesALongerFileEntirelyAndKeepsItsPermissions) {
  for (const mode_t mode : {0600u, 0640u, 0754u}) {
    WriteBytes(Path("out.tvk"), Bytes(10000, 0xEE));
    ASSERT_EQ(chmod(Path("out.tvk").c_str(), mode), 0);

    ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_), WriteResult::Written);

    EXPECT_EQ(ReadBytes(Path("out.tvk")).size(), 4392u);
    EXPECT_EQ(ModeOf(Path("out.tvk")), mode);
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
  }
}

TEST_F(WriteTvkFileTest, KeepsTheOwnerOfAReplacedFile) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to give the file to another user";
  }
  WriteBytes(Path("out.tvk"), Bytes(10, 0xEE));
  ASSERT_EQ(chown(Path("out.tvk").c_str(), 1, 1), 0);
  ASSERT_EQ(chmod(Path("out.tvk").c_str(), 04750), 0);

  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_), WriteResult::Written);

  struct stat status {};
  ASSERT_EQ(stat(Path("out.tvk").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 1u);
  EXPECT_EQ(status.st_gid, 1u);
  EXPECT_EQ(status.st_mode & 07777, 04750u);
}

TEST_F(WriteTvkFileTest, GivesANewFileTheModeOfTheUmask) {
  const mode_t saved = umask(027);
  const WriteResult result = WriteTvkFile(Path("out.tvk").c_str(), tiles_);
  umask(saved);

  ASSERT_EQ(result, WriteResult::Written);
  EXPECT_EQ(ModeOf(Path("out.tvk")), 0640u);
}

struct Link {
  std::string name;
  std::string target; // "@" stands for the test's directory
};

struct LinkCase {
  const char* name;
  std::vector<Link> links; // the first is the one written to
  const char* target;      // the file that ends up holding the TVK bytes
};

TEST_F(WriteTvkFileTest, ReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  const LinkCase cases[] = {
      {"relative", {{"out.tvk", "sub/real.tvk"}}, "sub/real.tvk"},
      {"relative from a subdirectory", {{"sub/out.tvk", "real.tvk"}}, "sub/real.tvk"},
      {"absolute", {{"out.tvk", "@/sub/real.tvk"}}, "sub/real.tvk"},
      {"chain", {{"out.tvk", "sub/middle.tvk"}, {"sub/middle.tvk", "../real.tvk"}}, "real.tvk"},
  };
  for (const LinkCase& c : cases) {
    for (const bool targetExists : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (targetExists ? ", target exists" : ", dangling"));
      for (const Link& link : c.links) {
        const std::string target = link.target[0] == '@' ? dir_ + link.target.substr(1) : link.target;
        ASSERT_EQ(symlink(target.c_str(), Path(link.name).c_str()), 0);
      }
      if (targetExists) {
        WriteBytes(Path(c.target), Bytes(5000, 0xEE));
      }

      ASSERT_EQ(WriteTvkFile(Path(c.links.front().name).c_str(), tiles_), WriteResult::Written);

      for (const Link& link : c.links) {
        EXPECT_TRUE(IsLink(Path(link.name))) << link.name;
      }
      EXPECT_EQ(ReadBytes(Path(c.target)).size(), 4392u);
      const std::size_t files = NamesIn(dir_).size() + NamesIn(Path("sub")).size();
      EXPECT_EQ(files, c.links.size() + 2); // the links, sub and the target: no temporary file

      for (const Link& link : c.links) {
        unlink(Path(link.name).c_str());
      }
      unlink(Path(c.target).c_str());
    }
  }
}

TEST_F(WriteTvkFileTest, WritesADeviceDirectly) {
  EXPECT_EQ(WriteTvkFile("/dev/null", tiles_), WriteResult::Written);
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(WriteTvkFile("/dev/full", tiles_), WriteResult::CannotWrite);
  }
}

TEST_F(WriteTvkFileTest, WritesAFifoDirectly) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  Bytes received;
  std::thread reader([&] { received = ReadBytes(Path("pipe")); });

  const WriteResult result = WriteTvkFile(Path("pipe").c_str(), tiles_);
  reader.join();

  EXPECT_EQ(result, WriteResult::Written);
  EXPECT_EQ(received.size(), 4392u);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"pipe"});
}

TEST_F(WriteTvkFileTest, CannotCreateWhereNoFileCanBe) {
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("loop-b", Path("dir/loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", Path("dir/loop-b").c_str()), 0);
  // The empty name and the overlong one stand in the current directory, where a new file
  // beside them can be made but not renamed to them.
  char* saved = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  for (const std::string& path : {Path("missing/out.tvk"), Path("dir"), Path("dir/"), Path("missing/"),
                                  Path("dir/loop-a"), std::string(), std::string(300, 'x')}) {
    EXPECT_EQ(WriteTvkFile(path.c_str(), tiles_), WriteResult::CannotCreate) << path;
  }
  EXPECT_EQ(chdir(saved), 0);
  std::free(saved);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"dir"});
  EXPECT_EQ(NamesIn(Path("dir")), (std::vector<std::string>{"loop-a", "loop-b"}));
  EXPECT_TRUE(IsLink(Path("dir/loop-a")));
  EXPECT_TRUE(IsLink(Path("dir/loop-b")));
}

} // namespace
