// zandrel-preview, run as users run it.

#include <filesystem>

#include "expected_picture.h"
#include "png/png_codec.h"
#include "png_decoder.h"
#include "png_fixtures.h"
#include "posix_host.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kUsage = "usage: zandrel-preview [--scale N] INPUT OUTPUT.png" + kNewline;
const std::string kBadScale = "--scale takes a whole number from 1 to 16, not ";

class PreviewTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("in.sc4"), sc4_);
  }

  static RunOutcome RunPreview(const std::vector<std::string>& args, RunOptions options = {}) {
    options.executable = ZANDREL_PREVIEW_EXE;
    return RunZandrel(args, options);
  }

  static void ExpectSuccess(const RunOutcome& run) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }

  // Expects "zandrel-preview: PATH: REASON" on standard error and status 1.
  static void ExpectFailure(const RunOutcome& run, const std::string& path, const std::string& reason) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zandrel-preview: " + path + ": " + reason + kNewline);
    EXPECT_EQ(run.status, 1);
  }

  // Whether the PNG file at `path` is a picture of 4-bit palette pixels, its palette of 16 the
  // colours of `sc4` with entry 0 transparent through tRNS, with no other chunks, and holds
  // the picture of `sc4` at `scale`: its colours as a decoder that is not ours reads them, and
  // its indices as ours does.
  static ::testing::AssertionResult HoldsPictureOf(const std::string& path, const Bytes& sc4, int scale) {
    const Bytes png = ReadBytes(path);
    if (::testing::AssertionResult chunks = HasPaletteChunks(png, sc4, scale); !chunks) {
      return chunks;
    }
    const DecodedPng rgba = DecodeWithStb(png);
    if (::testing::AssertionResult colours =
            IsPictureOf(sc4, scale, rgba.width, rgba.height, rgba.rgba.data());
        !colours) {
      return colours << " (decoded by stb_image)";
    }
    DecodedImage indexed;
    PngFault fault;
    if (DecodePng(png.data(), png.size(), 2048, 2048, indexed, fault) != PngResult::Done ||
        !indexed.indexed) {
      return ::testing::AssertionFailure() << path << " decodes to no palette picture: " << fault.reason;
    }
    return IsIndexedPictureOf(sc4, scale, indexed.width, indexed.height, indexed.uPixels.data());
  }

  static ::testing::AssertionResult HasPaletteChunks(const Bytes& png, const Bytes& sc4, int scale) {
    const std::vector<PngChunk> chunks = ChunksOf(png);
    std::string types; // the chunks' types, a run of IDAT chunks as one
    std::string last;
    for (const PngChunk& chunk : chunks) {
      if (!chunk.crcGood) {
        return ::testing::AssertionFailure() << "the CRC of " << chunk.type << " is wrong";
      }
      if (chunk.type != "IDAT" || last != "IDAT") {
        types += chunk.type + " ";
      }
      last = chunk.type;
    }
    if (types != "IHDR PLTE tRNS IDAT IEND ") {
      return ::testing::AssertionFailure() << "chunks " << types;
    }
    PngBytes header = BigEndian32(static_cast<std::uint32_t>(128 * scale));
    header.insert(header.end(), header.begin(), header.end());
    header.insert(header.end(), {4, kPalette, 0, 0, 0}); // depth, colour type, deflate, filters, no interlace
    PngBytes palette;
    for (int i = 0; i < 16; ++i) {
      const Pixel colour = ExpectedColour(sc4, i);
      palette.insert(palette.end(), colour.begin(), colour.begin() + 3);
    }
    if (chunks[0].data != header || chunks[1].data != palette || chunks[2].data != PngBytes{0}) {
      return ::testing::AssertionFailure()
             << "IHDR, PLTE or tRNS is not that of a 4-bit palette picture of " << 128 * scale << " x "
             << 128 * scale << " pixels, the tile set's 16 colours and entry 0 transparent";
    }
    return ::testing::AssertionSuccess();
  }

  // Runs with out.png holding old bytes and new.png absent, and expects both as they were.
  void ExpectRefusal(const std::vector<std::string>& before, const std::string& input,
                     const std::string& reason, const RunOptions& options = {}) {
    WriteBytes(Path("out.png"), old_);
    for (const char* output : {"out.png", "new.png"}) {
      std::vector<std::string> args = before;
      args.insert(args.end(), {input, Path(output)});
      ExpectFailure(RunPreview(args, options), input, reason);
    }
    EXPECT_EQ(ReadBytes(Path("out.png")), old_);
    EXPECT_FALSE(fs::exists(Path("new.png")));
  }

  const Bytes sc4_ = KnownTilesSc4();
};

TEST_F(PreviewTest, DrawsAnSc4FileAndTheTvkFileZandrelMakesOfItAlike) {
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("in.tvk")}).status, 0);
  ASSERT_EQ(ReadBytes(Path("in.tvk")), ExpectedTvk(sc4_));
  const std::pair<std::vector<std::string>, int> scales[] = {
      {{"--scale", "1"}, 1}, {{"--scale=3"}, 3}, {{}, 4}, {{"--scale", "16"}, 16}};
  for (const auto& [options, scale] : scales) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    for (const char* input : {"in.sc4", "in.tvk"}) {
      std::vector<std::string> args = options;
      args.insert(args.end(), {Path(input), Path(std::string(input) + ".png")});
      ExpectSuccess(RunPreview(args));
      EXPECT_TRUE(HoldsPictureOf(Path(std::string(input) + ".png"), sc4_, scale)) << input;
    }
    EXPECT_EQ(ReadBytes(Path("in.tvk.png")), ReadBytes(Path("in.sc4.png")));
  }
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "in.sc4.png", "in.tvk", "in.tvk.png"}));
}

TEST_F(PreviewTest, TakesTheScaleInEitherFormAnywhere) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--scale", "16", Path("in.sc4"), Path("out.png")}, 16},
      {{Path("in.sc4"), Path("out.png"), "--scale", "2"}, 2},
      {{Path("in.sc4"), "--scale=02", Path("out.png")}, 2},
      {{"--scale", "5", "--", Path("in.sc4"), Path("out.png")}, 5},
  };
  for (const auto& [args, scale] : cases) {
    ExpectSuccess(RunPreview(args));
    EXPECT_TRUE(HoldsPictureOf(Path("out.png"), sc4_, scale));
  }
}

TEST_F(PreviewTest, ReplacesAnExistingPictureEntirely) {
  WriteBytes(Path("out.png"), Bytes(100000, 0xEE));
  ExpectSuccess(RunPreview({"--scale", "1", Path("in.sc4"), Path("out.png")}));
  EXPECT_TRUE(HoldsPictureOf(Path("out.png"), sc4_, 1));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.png"}));
}

TEST_F(PreviewTest, TakesNamesInAnyScript) {
  for (const std::string name : {"タイル", "плитки", "Éléphant à café ñ"}) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name + ".sc4"), sc4_);
    ExpectSuccess(RunPreview({"--scale", "1", Path(name + ".sc4"), Path(name + ".png")}));
    EXPECT_TRUE(HoldsPictureOf(Path(name + ".png"), sc4_, 1));
    const std::string missing = Path(name + " missing.sc4");
    ExpectFailure(RunPreview({missing, Path("out.png")}), missing, "No such file or directory");
  }
}

// The pictures committed beside the sample and the examples, which README shows, are the
// ones the program makes of them.
TEST_F(PreviewTest, DrawsTheSampleAndTheExamplesAsTheCommittedPictures) {
  for (const std::string& sample :
       {std::string(ZANDREL_SAMPLES) + "/sample", std::string(ZANDREL_EXAMPLES) + "/font",
        std::string(ZANDREL_EXAMPLES) + "/bricks"}) {
    SCOPED_TRACE(sample);
    ExpectSuccess(RunPreview({sample + ".sc4", Path("made.png")}));
    const Bytes sc4 = ReadBytes(sample + ".sc4");
    EXPECT_TRUE(HoldsPictureOf(sample + ".png", sc4, 4));
    EXPECT_TRUE(HoldsPictureOf(Path("made.png"), sc4, 4));
  }
}

TEST_F(PreviewTest, AnswersHelpAndVersionAndWritesNothing) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"-h"},
                                               {"--scale", "2", Path("in.sc4"), Path("out.png"), "--help"}}) {
    const RunOutcome run = RunPreview(args);
    EXPECT_EQ(run.out.substr(0, kUsage.size()), kUsage);
    EXPECT_NE(run.out.find("--scale N"), std::string::npos);
    const std::string more = MoreHelpLine("zandrel-preview");
    EXPECT_EQ(run.out.substr(run.out.size() - more.size()), more);
    // The help tells what a failure prints as the refusals below print it.
    EXPECT_NE(
        OneLine(run.out).find("on a failure one line says what failed and why, followed by the usage line "
                              "where the command line was wrong (status 1)"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
  const RunOutcome version = RunPreview({"--version", Path("in.sc4"), Path("out.png")});
  EXPECT_EQ(version.out, "zandrel-preview " ZANDREL_VERSION + kNewline);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(PreviewTest, RefusesWrongUsageWithTheUsageLine) {
  const std::string in = Path("in.sc4");
  const std::string out = Path("out.png");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "missing INPUT and OUTPUT.png"},
      {{in}, "missing OUTPUT.png"},
      {{"--scale", "2", in}, "missing OUTPUT.png"},
      // A path taken for the scale is refused as a scale, not as a path that is missing.
      {{"--scale", in, out}, kBadScale + "'" + in + "'"},
      {{"--scale", "17", in}, kBadScale + "'17'"},
      {{in, out, "third"}, "one path too many: 'third'"},
      {{in, out, "--scale"}, "--scale needs a whole number from 1 to 16"},
      {{"--scale", "", in, out}, "--scale needs a whole number from 1 to 16"},
      {{"--scale", "0", in, out}, kBadScale + "'0'"},
      {{"--scale", "17", in, out}, kBadScale + "'17'"},
      {{"--scale", "3x", in, out}, kBadScale + "'3x'"},
      {{"--scale", "-1", in, out}, kBadScale + "'-1'"},
      {{"--scale", " 3", in, out}, kBadScale + "' 3'"},
      {{"--scale", "+3", in, out}, kBadScale + "'+3'"},
      {{"--scale", "2.5", in, out}, kBadScale + "'2.5'"},
      {{"--scale", "99999999999999999999", in, out}, kBadScale + "'99999999999999999999'"},
      {{"--scale=", in, out}, "--scale needs a whole number from 1 to 16"},
      {{"--scale", "2", "--scale=2", in, out}, "--scale given twice"},
      {{"--sca", "2", in, out}, "unknown option '--sca'"},
      {{"-s", "2", in, out}, "unknown option '-s'"},
  };
  for (const auto& [args, problem] : cases) {
    const RunOutcome run = RunPreview(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zandrel-preview: " + problem + kNewline + kUsage);
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(PreviewTest, TakesAnArgumentAfterTwoDashesForAPath) {
  ExpectRefusal({"--"}, "--help", "No such file or directory");
}

TEST_F(PreviewTest, RefusesAnInputThatCannotBeOpened) {
  ASSERT_TRUE(fs::create_directory(Path("dir.sc4")));
  ExpectRefusal({}, Path("missing.sc4"), "No such file or directory");
  ExpectRefusal({}, Path("%s%d%n%%.sc4"), "No such file or directory");
  ExpectRefusal({}, Path("dir.sc4"),
                kDirectoriesOpen
                    ? "its size cannot be measured (Is a directory); an SC4 file has exactly 4128 "
                      "bytes, a TVK file 4392 and a screen-4 BLOAD image 16391"
                    : "Permission denied");
}

TEST_F(PreviewTest, RefusesAnInputThatIsNoTileSet) {
  for (const std::size_t size : {0u, 4127u, 4129u, 4391u, 4393u}) {
    SCOPED_TRACE(size);
    WriteBytes(Path("odd"), Bytes(size, 0x42));
    ExpectRefusal(
        {}, Path("odd"),
        std::to_string(size) +
            " bytes; an SC4 file has exactly 4128, a TVK file 4392 and a screen-4 BLOAD image 16391");
  }
  Bytes tvk = ExpectedTvk(sc4_);
  tvk[0] = 't';
  WriteBytes(Path("odd"), tvk);
  ExpectRefusal({}, Path("odd"), "4392 bytes but no TVK header");
}

// The likeliest mistake: a picture drawn here, edited and given back instead of to the import.
TEST_F(PreviewTest, SaysThatAPictureGoesToTheImport) {
  ExpectSuccess(RunPreview({Path("in.sc4"), Path("edit.png")}));
  ExpectRefusal({}, Path("edit.png"),
                "is a PNG picture, not a tile set; zandrel-import makes a tile set of it");
  // Past the size of the largest tile set too, where nothing of it is read as one.
  ExpectSuccess(RunPreview({"--scale", "16", Path("in.sc4"), Path("large.png")}));
  ASSERT_GT(fs::file_size(Path("large.png")), 16391u);
  ExpectRefusal({}, Path("large.png"),
                "is a PNG picture, not a tile set; zandrel-import makes a tile set of it");
  // And of exactly an SC4 file's size, which a picture of a tile set can have.
  WriteBytes(Path("blank.sc4"), Bytes(kSc4Size, 0));
  ExpectSuccess(RunPreview({Path("blank.sc4"), Path("blank.png")}));
  Bytes png = ReadBytes(Path("blank.png"));
  ASSERT_LT(png.size(), kSc4Size);
  png.resize(kSc4Size, 0);
  WriteBytes(Path("sized.png"), png);
  ExpectRefusal({}, Path("sized.png"),
                "is a PNG picture, not a tile set; zandrel-import makes a tile set of it");
}

// A pipe has no size to measure, so it is read to its end and known by what it held.
TEST_F(PreviewTest, ReadsATileSetFromAPipe) {
  SKIP_WITHOUT_POSIX("reads a pipe through /dev/stdin");
  RunOptions options;
  options.wrapper = {"sh", "-c", R"(cat "$ZANDREL_IN" | "$0" "$@")"};
  options.environment = {"ZANDREL_IN=" + Path("in.sc4")};
  ExpectSuccess(RunPreview({"/dev/stdin", Path("out.png")}, options));
  EXPECT_TRUE(HoldsPictureOf(Path("out.png"), sc4_, 4));

  options.wrapper = {"sh", "-c", R"(echo tiles | "$0" "$@")"};
  ExpectRefusal({}, "/dev/stdin",
                "6 bytes; an SC4 file has exactly 4128, a TVK file 4392 and a screen-4 BLOAD image 16391",
                options);
}

TEST_F(PreviewTest, ReportsAShortReadAndLeavesTheOutputAlone) {
  if (std::string(SHORT_READ_SHIM).empty()) {
    GTEST_SKIP() << "preloads a library the way of the Linux dynamic linker, into a program linked "
                    "dynamically";
  }
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("in.tvk")}).status, 0);
  // Each loader reads its file in one piece, after an old output is read to tell its kind.
  WriteBytes(Path("out.png"), old_);
  const std::pair<const char*, const char*> outputs[] = {{"out.png", "2"}, {"new.png", "1"}};
  for (const char* input : {"in.sc4", "in.tvk"}) {
    for (const auto& [output, at] : outputs) {
      SCOPED_TRACE(std::string(input) + " " + output);
      RunOptions options;
      options.environment = {std::string("LD_PRELOAD=") + SHORT_READ_SHIM,
                             std::string("ZANDREL_SHORT_READ_AT=") + at,
                             "ASAN_OPTIONS=verify_asan_link_order=0"};
      ExpectFailure(RunPreview({Path(input), Path(output)}, options), Path(input), "the file ended early");
    }
  }
  EXPECT_EQ(ReadBytes(Path("out.png")), old_);
  EXPECT_FALSE(fs::exists(Path("new.png")));
}

TEST_F(PreviewTest, ReportsAnOutputThatCannotBeCreated) {
  ASSERT_TRUE(fs::create_directory(Path("dir")));
  ExpectFailure(RunPreview({Path("in.sc4"), Path("missing/out.png")}), Path("missing/out.png"),
                "No such file or directory");
  ExpectFailure(RunPreview({Path("in.sc4"), Path("dir")}), Path("dir"), "Is a directory");
  EXPECT_TRUE(NamesIn(Path("dir")).empty());
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"dir", "in.sc4"}));
}

TEST_F(PreviewTest, ReportsAFailedWriteAndKeepsWhatWasThere) {
  SKIP_WITHOUT_POSIX("fails writes through a file size limit, as ulimit -f does");
  for (const long long limit : {0LL, 500LL}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    RunOptions options;
    options.fileSizeLimit = limit;
    WriteBytes(Path("out.png"), old_);
    for (const char* output : {"out.png", "new.png"}) {
      ExpectFailure(RunPreview({Path("in.sc4"), Path(output)}, options), Path(output), "File too large");
    }
    EXPECT_EQ(ReadBytes(Path("out.png")), old_);
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.png"}));
  }
}

TEST_F(PreviewTest, ReportsAnEncoderWithoutMemoryAndKeepsWhatWasThere) {
  if (std::string(FAILING_MALLOC_SHIM).empty()) {
    GTEST_SKIP() << "preloads a library the way of the Linux dynamic linker, into a program linked "
                    "dynamically and without sanitizers";
  }
  RunOptions options;
  // libpng's buffer of one row at scale 1: a filter byte and 128 pixels of 4 bits.
  options.environment = {std::string("LD_PRELOAD=") + FAILING_MALLOC_SHIM,
                         "ZANDREL_FAIL_MALLOC_OF=" + std::to_string(1 + 128 / 2)};
  WriteBytes(Path("out.png"), old_);
  ExpectFailure(RunPreview({"--scale", "1", Path("in.sc4"), Path("out.png")}, options), Path("out.png"),
                "not enough memory for the picture");
  EXPECT_EQ(ReadBytes(Path("out.png")), old_);
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.png"}));
}

// Whatever the names, the tile set is never replaced by its own picture.
TEST_F(PreviewTest, RefusesAnOutputThatIsTheInputFile) {
  std::vector<std::string> names = {Path("in")};
  fs::copy_file(Path("in.sc4"), Path("in"));
  fs::create_hard_link(Path("in"), Path("hard.png"));
  names.push_back(Path("hard.png"));
#ifndef _WIN32
  fs::create_symlink("in", Path("link.png"));
  names.push_back(Path("link.png"));
#endif
  for (const std::string& output : names) {
    SCOPED_TRACE(output);
    ExpectFailure(RunPreview({Path("in"), output}), output,
                  "is the input file; the picture would replace the tile set");
    EXPECT_EQ(ReadBytes(Path("in")), sc4_);
  }
}

// A picture never takes the place of a tile set: not under a tile set's name, nor where one is.
TEST_F(PreviewTest, RefusesToReplaceATileSet) {
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("in.tvk")}).status, 0);
  const Bytes tvk = ReadBytes(Path("in.tvk"));
  for (const char* output : {"in.sc4", "in.tvk", "new.sc4", "NEW.TVK", "new.Sc4"}) {
    SCOPED_TRACE(output);
    const RunOutcome run = RunPreview({Path("in.sc4"), Path(output)});
    EXPECT_EQ(run.err, "zandrel-preview: OUTPUT.png may not end in .sc4 or .tvk, which name tile sets: '" +
                           Path(output) + "'" + kNewline + kUsage);
    EXPECT_EQ(run.status, 1);
  }
  WriteBytes(Path("tiles"), sc4_);
  WriteBytes(Path("tiles-tvk"), tvk);
  const std::pair<const char*, const char*> inTheWay[] = {
      {"tiles", "is an SC4 tile set, not a PNG picture; remove it first to replace it"},
      {"tiles-tvk", "is a TVK tile set, not a PNG picture; remove it first to replace it"},
  };
  for (const auto& [output, reason] : inTheWay) {
    SCOPED_TRACE(output);
    ExpectFailure(RunPreview({Path("in.sc4"), Path(output)}), Path(output), reason);
  }
  EXPECT_EQ(ReadBytes(Path("tiles")), sc4_);
  EXPECT_EQ(ReadBytes(Path("tiles-tvk")), tvk);
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "in.tvk", "tiles", "tiles-tvk"}));

  // Only a tile set is kept so: a file of a TVK file's size without its header is replaced.
  Bytes headless = tvk;
  headless[0] = 'X';
  WriteBytes(Path("tiles-tvk"), headless);
  ExpectSuccess(RunPreview({Path("in.sc4"), Path("tiles-tvk")}));
  EXPECT_TRUE(HoldsPictureOf(Path("tiles-tvk"), sc4_, 4));
}

// As GNU programs do: a run whose standard output lost its bytes fails. Only help and the
// version print there; every other run writes nothing to it, so nothing of it can fail.
TEST_F(PreviewTest, FailsEveryRunWhoseStandardOutputFails) {
  SKIP_WITHOUT_POSIX("/dev/full");
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "this host has no /dev/full";
  }
  RunOptions options;
  options.standardOutput = "/dev/full";
  for (const char* option : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(option);
    const RunOutcome run = RunPreview({option}, options);
    EXPECT_EQ(run.err, "zandrel-preview: standard output: No space left on device" + kNewline);
    EXPECT_EQ(run.status, 1);
  }
  const RunOutcome usage = RunPreview({}, options);
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.err.find("standard output"), std::string::npos);
  const RunOutcome drawn = RunPreview({Path("in.sc4"), Path("out.png")}, options);
  EXPECT_EQ(drawn.err, "");
  EXPECT_EQ(drawn.status, 0);
}

} // namespace
