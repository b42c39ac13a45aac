#include "tileset/tvk_writer.h"

#include <cstdio>
#include <filesystem>
#include <thread>

#include "posix_host.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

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

fs::perms ModeOf(const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; }

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

class WriteTvkFileTest : public FileTest {
protected:
  const TileSet tiles_ = SampleTileSet();
  FileFault fault_;
};

TEST_F(WriteTvkFileTest, LaysOutTheTvkFile) {
  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_, fault_), WriteResult::Written);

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
  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), zeros, fault_), WriteResult::Written);

  Bytes expected = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
  expected.resize(4392, 0x00);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), expected);
}

TEST_F(WriteTvkFileTest, ReplacesALongerFileEntirely) {
  WriteBytes(Path("out.tvk"), Bytes(10000, 0xEE));

  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_, fault_), WriteResult::Written);

  EXPECT_EQ(ReadBytes(Path("out.tvk")).size(), 4392u);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
}

TEST_F(WriteTvkFileTest, KeepsThePermissionsOfAReplacedFile) {
  SKIP_WITHOUT_POSIX("file modes");
  for (const unsigned mode : {0600u, 0640u, 0754u}) {
    WriteBytes(Path("out.tvk"), Bytes(10000, 0xEE));
    fs::permissions(Path("out.tvk"), fs::perms(mode));

    ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_, fault_), WriteResult::Written);

    EXPECT_EQ(ReadBytes(Path("out.tvk")).size(), 4392u);
    EXPECT_EQ(ModeOf(Path("out.tvk")), fs::perms(mode));
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
  }
}

TEST_F(WriteTvkFileTest, LeavesAReadOnlyFileAlone) {
  const Bytes old(100, 0xEE);
  WriteBytes(Path("out.tvk"), old);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Path("out.tvk"), readOnly);
  if (std::FILE* probe = std::fopen(Path("out.tvk").c_str(), "ab")) {
    std::fclose(probe);
    // cli_tests covers the case on POSIX hosts as an ordinary user.
    GTEST_SKIP() << "this user may write read-only files (root, or wine run by root)";
  }

  EXPECT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_, fault_), WriteResult::CannotCreate);

  fs::permissions(Path("out.tvk"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(Path("out.tvk")), old);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"out.tvk"});
}

TEST_F(WriteTvkFileTest, KeepsTheOwnerOfAReplacedFile) {
  SKIP_WITHOUT_POSIX("file owners");
  if (!IsRoot()) {
    GTEST_SKIP() << "needs root to give the file to another user";
  }
  WriteBytes(Path("out.tvk"), Bytes(10, 0xEE));
  ASSERT_TRUE(SetOwner(Path("out.tvk"), {1, 1}));
  fs::permissions(Path("out.tvk"), fs::perms(04750));

  ASSERT_EQ(WriteTvkFile(Path("out.tvk").c_str(), tiles_, fault_), WriteResult::Written);

  EXPECT_EQ(OwnerOf(Path("out.tvk")).uid, 1u);
  EXPECT_EQ(OwnerOf(Path("out.tvk")).gid, 1u);
  EXPECT_EQ(ModeOf(Path("out.tvk")), fs::perms(04750));
}

TEST_F(WriteTvkFileTest, GivesANewFileTheModeOfTheUmask) {
  SKIP_WITHOUT_POSIX("the umask");
  const unsigned saved = SetUmask(027);
  const WriteResult result = WriteTvkFile(Path("out.tvk").c_str(), tiles_, fault_);
  SetUmask(saved);

  ASSERT_EQ(result, WriteResult::Written);
  EXPECT_EQ(ModeOf(Path("out.tvk")), fs::perms(0640));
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
  SKIP_WITHOUT_POSIX("symbolic links, which Windows programs do not follow");
  ASSERT_TRUE(fs::create_directory(Path("sub")));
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
        fs::create_symlink(target, Path(link.name));
      }
      if (targetExists) {
        WriteBytes(Path(c.target), Bytes(5000, 0xEE));
      }

      ASSERT_EQ(WriteTvkFile(Path(c.links.front().name).c_str(), tiles_, fault_), WriteResult::Written);

      for (const Link& link : c.links) {
        EXPECT_TRUE(IsLink(Path(link.name))) << link.name;
      }
      EXPECT_EQ(ReadBytes(Path(c.target)).size(), 4392u);
      const std::size_t files = NamesIn(dir_).size() + NamesIn(Path("sub")).size();
      EXPECT_EQ(files, c.links.size() + 2); // the links, sub and the target: no temporary file

      for (const Link& link : c.links) {
        fs::remove(Path(link.name));
      }
      fs::remove(Path(c.target));
    }
  }
}

TEST_F(WriteTvkFileTest, WritesADeviceDirectly) {
  EXPECT_EQ(WriteTvkFile(kNullDevice, tiles_, fault_), WriteResult::Written);
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(WriteTvkFile("/dev/full", tiles_, fault_), WriteResult::CannotWrite);
  }
}

TEST_F(WriteTvkFileTest, WritesAFifoDirectly) {
  SKIP_WITHOUT_POSIX("FIFOs");
  ASSERT_TRUE(MakeFifo(Path("pipe")));
  Bytes received;
  std::thread reader([&] { received = ReadBytes(Path("pipe")); });

  const WriteResult result = WriteTvkFile(Path("pipe").c_str(), tiles_, fault_);
  reader.join();

  EXPECT_EQ(result, WriteResult::Written);
  EXPECT_EQ(received.size(), 4392u);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"pipe"});
}

TEST_F(WriteTvkFileTest, CannotCreateWhereNoFileCanBe) {
  ASSERT_TRUE(fs::create_directory(Path("dir")));
  // The empty name and the overlong one stand in the current directory, where a new file
  // beside them can be made but not renamed to them.
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  for (const std::string& path : {Path("missing/out.tvk"), Path("dir"), Path("dir/"), Path("missing/"),
                                  std::string(), std::string(300, 'x')}) {
    EXPECT_EQ(WriteTvkFile(path.c_str(), tiles_, fault_), WriteResult::CannotCreate) << path;
  }
  fs::current_path(saved);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"dir"});
  EXPECT_TRUE(NamesIn(Path("dir")).empty());
}

TEST_F(WriteTvkFileTest, CannotCreateThroughALoopOfLinks) {
  SKIP_WITHOUT_POSIX("symbolic links");
  fs::create_symlink("loop-b", Path("loop-a"));
  fs::create_symlink("loop-a", Path("loop-b"));

  EXPECT_EQ(WriteTvkFile(Path("loop-a").c_str(), tiles_, fault_), WriteResult::CannotCreate);

  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"loop-a", "loop-b"}));
  EXPECT_TRUE(IsLink(Path("loop-a")));
  EXPECT_TRUE(IsLink(Path("loop-b")));
}

} // namespace
