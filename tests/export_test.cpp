// zandrel-export, run as users run it.

#include <algorithm>
#include <filesystem>
#include <random>
#include <regex>

#include "expected_bload.h"
#include "posix_host.h"
#include "run_zandrel.h"
#include "test_files.h"
#include "zx0/zx0_pack.h"
#include "zx0/zx0_unpack.h"

namespace {

namespace fs = std::filesystem;

const std::string kUsage =
    "usage: zandrel-export [--format F] [--name NAME] [--pack P] [--order O] INPUT OUTPUT" + kNewline +
    "       zandrel-export --runtime DIR" + kNewline;

// The runtime's files as the sources hold them, which --runtime writes.
const char* const kRuntimeFiles[] = {"zandrel.asm", "zandrel.s", "zandrel.h"};
Bytes RuntimeFile(const std::string& name) { return ReadBytes(ZANDREL_Z80_DIR "/" + name); }

Bytes Part(const Bytes& bytes, std::size_t at, std::size_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
          bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

Bytes RandomSc4(unsigned seed) {
  std::mt19937 random(seed);
  Bytes sc4(kSc4Size);
  for (std::uint8_t& uByte : sc4) {
    uByte = static_cast<std::uint8_t>(random());
  }
  return sc4;
}

// The bytes a text output gives the table whose label line is `label`: every hex byte, 0x12
// or 012h, on the lines after it up to the next empty line, comments left out.
Bytes BytesAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find("\n" + label + "\n");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no label line " << label;
    return {};
  }
  const std::size_t end = text.find("\n\n", at + 1);
  std::string rows =
      text.substr(at + label.size() + 2, end == std::string::npos ? std::string::npos : end - at);
  rows = std::regex_replace(rows, std::regex("(;|/\\*)[^\n]*"), "");
  Bytes bytes;
  const std::regex hex("0x([0-9A-F]{2})|0([0-9A-F]{2})h");
  for (auto match = std::sregex_iterator(rows.begin(), rows.end(), hex); match != std::sregex_iterator();
       ++match) {
    const std::string digits = (*match)[1].matched ? (*match)[1].str() : (*match)[2].str();
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
  }
  return bytes;
}

// The tile set with a random half of its rows inverted and their colours swapped: the same
// pixels, as a set drawn by hand may hold its rows either way round.
Bytes Turned(Bytes sc4, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t row = 0; row < 2048; ++row) {
    if (random() % 2 == 0) {
      continue;
    }
    sc4[kSc4PatternsAt + row] = static_cast<std::uint8_t>(~sc4[kSc4PatternsAt + row]);
    const std::uint8_t colour = sc4[kSc4ColoursAt + row];
    sc4[kSc4ColoursAt + row] = static_cast<std::uint8_t>(colour << 4 | colour >> 4);
  }
  return sc4;
}

class ExportTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("in.sc4"), sc4_);
  }

  static RunOutcome RunExport(const std::vector<std::string>& args, RunOptions options = {}) {
    options.executable = ZANDREL_EXPORT_EXE;
    return RunZandrel(args, options);
  }

  static void ExpectSuccess(const RunOutcome& run) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }

  // Runs with out.chr holding old bytes and new.chr absent, each put in place of "%OUT%"
  // where it is, and expects the one line "zandrel-export: LINE" (and the usage line where
  // `usage` is set), status 1, and both outputs as they were.
  void ExpectRefusal(const std::vector<std::string>& args, const std::string& line, bool usage = false) {
    for (const char* output : {"out.chr", "new.chr"}) {
      WriteBytes(Path("out.chr"), old_);
      std::vector<std::string> withOutput;
      withOutput.reserve(args.size());
      for (const std::string& arg : args) {
        withOutput.push_back(arg == "%OUT%" ? Path(output) : arg);
      }
      const RunOutcome run = RunExport(withOutput);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "zandrel-export: " + line + kNewline + (usage ? kUsage : ""));
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(ReadBytes(Path("out.chr")), old_);
      EXPECT_FALSE(fs::exists(Path("new.chr")));
    }
  }

  const Bytes sc4_ = SampleSc4();
};

// Every format for the examples, a random tile set, the TVK file of one and the BLOAD image of
// another: the raw tables and the image byte for byte, the text formats holding exactly the
// tables under their names.
TEST_F(ExportTest, WritesEveryFormatOfEachKindOfInput) {
  std::vector<std::pair<std::string, Bytes>> inputs = {
      {ZANDREL_EXAMPLES "/font.sc4", ReadBytes(ZANDREL_EXAMPLES "/font.sc4")},
      {ZANDREL_EXAMPLES "/bricks.sc4", ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4")},
      {ZANDREL_EXAMPLES "/font.tvk", ReadBytes(ZANDREL_EXAMPLES "/font.sc4")},
      {Path("random.sc4"), RandomSc4(21)},
      {Path("random.img"), RandomSc4(22)},
  };
  WriteBytes(Path("random.sc4"), inputs[3].second);
  WriteBytes(Path("random.img"), ExpectedBload(inputs[4].second));
  for (const auto& [input, sc4] : inputs) {
    SCOPED_TRACE(input);
    const Bytes patterns = Part(sc4, kSc4PatternsAt, 2048);
    const Bytes colours = Part(sc4, kSc4ColoursAt, 2048);
    const Bytes palette = Part(sc4, 0, 32);
    for (const char* name : {"t.chr", "t.clr", "t.pal", "t.asm", "t.z80", "t.s", "t.c", "t.h"}) {
      ExpectSuccess(RunExport({input, Path(name)}));
    }
    ExpectSuccess(RunExport({"--format", "bload", input, Path("TILES.SC4")}));
    EXPECT_EQ(ReadBytes(Path("t.chr")), patterns);
    EXPECT_EQ(ReadBytes(Path("t.clr")), colours);
    EXPECT_EQ(ReadBytes(Path("t.pal")), palette);
    EXPECT_EQ(ReadBytes(Path("TILES.SC4")), ExpectedBload(sc4));
    EXPECT_EQ(ReadBytes(Path("t.z80")), ReadBytes(Path("t.asm")));
    const auto text = [this](const char* name) {
      const Bytes bytes = ReadBytes(Path(name));
      return std::string(bytes.begin(), bytes.end());
    };
    for (const auto& [file, before, after] :
         {std::tuple<const char*, const char*, const char*>{"t.asm", "t_", ":"},
          {"t.s", "_t_", "::"},
          {"t.c", "const unsigned char t_", "] = {"}}) {
      SCOPED_TRACE(file);
      const std::string source = text(file);
      const std::string size = std::string(file) == "t.c" ? "[2048" : "";
      EXPECT_EQ(BytesAfter(source, before + std::string("patterns") + size + after), patterns);
      EXPECT_EQ(BytesAfter(source, before + std::string("colours") + size + after), colours);
      EXPECT_EQ(BytesAfter(source, before + std::string("palette") + (size.empty() ? "" : "[32") + after),
                palette);
    }
    EXPECT_NE(text("t.h").find("extern const unsigned char t_palette[32];\n"), std::string::npos);
  }
}

// Packed, every format but bload holds each table as the packer's stream of it, in the version
// asked for, which unpacks to the table; the text formats name the streams and both sizes.
TEST_F(ExportTest, PacksEveryFormatButBloadInEitherVersion) {
  WriteBytes(Path("random.sc4"), RandomSc4(23));
  for (const std::string& input : {std::string(ZANDREL_EXAMPLES "/font.sc4"), Path("random.sc4")}) {
    const Bytes sc4 = ReadBytes(input);
    const std::tuple<const char*, const char*, Bytes> tables[] = {
        {"t.chr", "patterns", Part(sc4, kSc4PatternsAt, 2048)},
        {"t.clr", "colours", Part(sc4, kSc4ColoursAt, 2048)},
        {"t.pal", "palette", Part(sc4, 0, 32)},
    };
    for (const auto& [pack, version] : {std::pair<const char*, Zx0Version>{"zx0", Zx0Version::Current},
                                        {"zx0-classic", Zx0Version::Classic}}) {
      SCOPED_TRACE(input + " " + pack);
      for (const char* name : {"t.chr", "t.clr", "t.pal", "t.asm", "t.s", "t.c", "t.h"}) {
        ExpectSuccess(RunExport({"--pack", pack, input, Path(name)}));
      }
      const auto text = [this](const char* name) {
        const Bytes bytes = ReadBytes(Path(name));
        return std::string(bytes.begin(), bytes.end());
      };
      for (const auto& [file, suffix, table] : tables) {
        SCOPED_TRACE(file);
        const Bytes packed = PackZx0(table.data(), table.size(), version);
        EXPECT_EQ(ReadBytes(Path(file)), packed);
        const Zx0Unpacked unpacked = UnpackZx0(packed.data(), packed.size(), version, table.size());
        EXPECT_EQ(unpacked.outcome, Zx0Outcome::Unpacked);
        EXPECT_EQ(unpacked.bytes, table);
        const std::string label = std::string("t_") + suffix + "_zx0";
        const std::string size = std::to_string(packed.size());
        EXPECT_EQ(BytesAfter(text("t.asm"), label + ":"), packed);
        EXPECT_EQ(BytesAfter(text("t.s"), "_" + label + "::"), packed);
        EXPECT_EQ(BytesAfter(text("t.c"), "const unsigned char " + label + "[" + size + "] = {"), packed);
        EXPECT_NE(text("t.h").find("#define " + label + "_size " + size + "\n#define t_" + suffix + "_size " +
                                   std::to_string(table.size()) + "\n"),
                  std::string::npos);
        EXPECT_NE(text("t.h").find("extern const unsigned char " + label + "[" + size + "];\n"),
                  std::string::npos);
      }
    }
  }
}

// The tile sets the pack order is tried on, each a test of its own, as each takes a second or
// more of searching.
class ExportPackOrderTest : public ExportTest, public testing::WithParamInterface<const char*> {};

Bytes PackOrderInput(const std::string& name, const Bytes& sample) {
  Bytes font = ReadBytes(ZANDREL_EXAMPLES "/font.sc4");
  if (name == "font") {
    return font;
  }
  if (name == "turned") {
    return Turned(font, 25);
  }
  if (name == "bricks") {
    return ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  }
  return name == "sample" ? sample : RandomSc4(24);
}

// --order pack writes other bytes of the same pixels, drawn alike by the preview, whose packed
// patterns and colours are never larger than the tile set's own; --order own is the default.
TEST_P(ExportPackOrderTest, KeepsEveryPixelAndNeverPacksLarger) {
  const std::string name = std::string(GetParam()) + ".sc4";
  const Bytes sc4 = PackOrderInput(GetParam(), sc4_);
  RunOptions preview;
  preview.executable = ZANDREL_PREVIEW_EXE;
  const std::string in = Path(name);
  WriteBytes(in, sc4);
  ExpectSuccess(RunExport({"--order", "own", in, Path("own.chr")}));
  EXPECT_EQ(ReadBytes(Path("own.chr")), Part(sc4, kSc4PatternsAt, 2048));
  ExpectSuccess(RunExport({"--order=pack", "--format", "bload", in, Path("PACK.SC4")}));
  ASSERT_EQ(RunZandrel({in, Path("own.png")}, preview).status, 0);
  ASSERT_EQ(RunZandrel({Path("PACK.SC4"), Path("pack.png")}, preview).status, 0);
  EXPECT_EQ(ReadBytes(Path("pack.png")), ReadBytes(Path("own.png")));
  std::size_t own = 0;
  std::size_t packed = 0;
  for (const char* table : {"t.chr", "t.clr"}) {
    ExpectSuccess(RunExport({"--pack", "zx0", in, Path(table)}));
    own += ReadBytes(Path(table)).size();
    ExpectSuccess(RunExport({"--pack", "zx0", "--order", "pack", in, Path(table)}));
    packed += ReadBytes(Path(table)).size();
  }
  EXPECT_LE(packed, own);
  if (name == "turned.sc4") {
    EXPECT_LT(packed * 2, own);
  }
}

INSTANTIATE_TEST_SUITE_P(TileSets, ExportPackOrderTest,
                         testing::Values("font", "turned", "bricks", "sample", "random"),
                         [](const testing::TestParamInfo<const char*>& tried) {
                           return std::string(tried.param);
                         });

TEST_F(ExportTest, ChoosesTheFormatByOptionOrEndingAndTheNameByOptionOrFileName) {
  ExpectSuccess(RunExport({Path("in.sc4"), Path("TILES.PAL")}));
  EXPECT_EQ(ReadBytes(Path("TILES.PAL")), Part(sc4_, 0, 32));
  ExpectSuccess(RunExport({"--format=chr", Path("in.sc4"), Path("tiles.pal")}));
  EXPECT_EQ(ReadBytes(Path("tiles.pal")), Part(sc4_, kSc4PatternsAt, 2048));
  ExpectSuccess(RunExport({"--format", "clr", Path("in.sc4"), Path("colours")}));
  EXPECT_EQ(ReadBytes(Path("colours")), Part(sc4_, kSc4ColoursAt, 2048));

  const std::pair<std::vector<std::string>, std::string> named[] = {
      {{Path("in.sc4"), Path("8x8 font.H")}, "extern const unsigned char _8x8_font_patterns[2048];"},
      {{"--name", "Font", Path("in.sc4"), Path("8x8 font.h")},
       "extern const unsigned char Font_patterns[2048];"},
      {{"--name=_x", "--format", "h", Path("in.sc4"), Path("x.txt")},
       "extern const unsigned char _x_patterns[2048];"},
  };
  for (const auto& [args, line] : named) {
    ExpectSuccess(RunExport(args));
    const Bytes bytes = ReadBytes(args.back());
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(line), std::string::npos) << line;
  }
}

TEST_F(ExportTest, AnswersHelpAndVersionAndWritesNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h", Path("in.sc4"), Path("o.c")}}) {
    const RunOutcome run = RunExport(args);
    EXPECT_EQ(run.out.substr(0, kUsage.size()), kUsage);
    EXPECT_NE(run.out.find("  bload "), std::string::npos);
    const std::string more = MoreHelpLine("zandrel-export");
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
  const RunOutcome version = RunExport({"--version"});
  EXPECT_EQ(version.out, "zandrel-export " ZANDREL_VERSION + kNewline);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

TEST_F(ExportTest, RefusesWrongUsageWithTheUsageLine) {
  const std::string in = Path("in.sc4");
  const std::string endings =
      "OUTPUT's ending names no format; give --format chr, clr, pal, bload, asm, sdas, c, h or rom "
      "(endings .chr .clr .pal .asm .z80 .s .c .h .rom), for ";
  ExpectRefusal({"--format", "png", in, "%OUT%"},
                "--format takes chr, clr, pal, bload, asm, sdas, c, h or rom, not 'png'", true);
  ExpectRefusal({"--format", "CHR", in, "%OUT%"},
                "--format takes chr, clr, pal, bload, asm, sdas, c, h or rom, not 'CHR'", true);
  ExpectRefusal({in, Path("out.bin")}, endings + "'" + Path("out.bin") + "'", true);
  ExpectRefusal({in, Path("out.sc4")}, endings + "'" + Path("out.sc4") + "'", true);
  ExpectRefusal({"--name", "", in, "%OUT%"},
                "--name needs a name of letters, digits and _, not starting with a digit", true);
  for (const char* name : {"8x8", "my-font", "caf\xC3\xA9"}) {
    ExpectRefusal({"--name", name, in, "%OUT%"},
                  std::string("--name takes letters, digits and _, not starting with a digit, not '") + name +
                      "'",
                  true);
  }
  ExpectRefusal(
      {in, Path(".asm")},
      "OUTPUT's file name gives no name for the tables; give one with --name: '" + Path(".asm") + "'", true);
  ExpectRefusal({"--format"}, "--format needs a format: chr, clr, pal, bload, asm, sdas, c, h or rom", true);
  for (const char* pack : {"zx7", "ZX0", "zx0-current"}) {
    ExpectRefusal({"--pack", pack, in, "%OUT%"},
                  std::string("--pack takes zx0 or zx0-classic, not '") + pack + "'", true);
  }
  ExpectRefusal({"--pack=", in, "%OUT%"}, "--pack needs a packing: zx0 or zx0-classic", true);
  for (const char* pack : {"zx0", "zx0-classic"}) {
    ExpectRefusal(
        {"--pack", pack, "--format", "bload", in, Path("TILES.SC4")},
        "--pack cannot pack a BLOAD image, as BASIC does not unpack it; choose another format for '" +
            Path("TILES.SC4") + "'",
        true);
  }
  EXPECT_FALSE(fs::exists(Path("TILES.SC4")));
  ExpectRefusal({"--order", "smallest", in, "%OUT%"}, "--order takes own or pack, not 'smallest'", true);
  ExpectRefusal({in, "%OUT%", "--order"}, "--order needs an order: own or pack", true);
  ExpectRefusal({in}, "missing OUTPUT", true);
}

TEST_F(ExportTest, RefusesBadInputWithItsReasonAndWritesNothing) {
  ASSERT_TRUE(fs::create_directory(Path("dir")));
  WriteBytes(Path("odd"), Bytes(812, 1));
  Bytes headless = ExpectedBload(sc4_);
  headless[0] = 0xFD;
  WriteBytes(Path("headless"), headless);
  const std::string sizes = "an SC4 file has exactly 4128, a TVK file 4392 and a screen-4 BLOAD image 16391";
  ExpectRefusal({Path("missing"), "%OUT%"}, Path("missing") + ": No such file or directory");
  ExpectRefusal({Path("dir"), "%OUT%"},
                Path("dir") + ": " +
                    (kDirectoriesOpen ? "its size cannot be measured (Is a directory); an SC4 "
                                        "file has exactly 4128 bytes, a TVK file 4392 and a "
                                        "screen-4 BLOAD image 16391"
                                      : "Permission denied"));
  ExpectRefusal({Path("odd"), "%OUT%"}, Path("odd") + ": 812 bytes; " + sizes);
  for (const char* pack : {"", "zx0", "zx0-classic"}) {
    const std::vector<std::string> options =
        *pack == '\0' ? std::vector<std::string>{"--format", "rom"}
                      : std::vector<std::string>{"--format", "rom", "--pack", pack};
    std::vector<std::string> args = options;
    args.insert(args.end(), {Path("odd"), "%OUT%"});
    ExpectRefusal(args, Path("odd") + ": 812 bytes; " + sizes);
  }
  ExpectRefusal({Path("headless"), "%OUT%"},
                Path("headless") + ": 16391 bytes but no BLOAD header (FE 00 00 FF 3F 00 00)");
  RunOptions preview;
  preview.executable = ZANDREL_PREVIEW_EXE;
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("edit.png")}, preview).status, 0);
  ExpectRefusal({Path("edit.png"), "%OUT%"},
                Path("edit.png") +
                    ": is a PNG picture, not a tile set; zandrel-import makes a tile set of it");
}

// The output may never take the place of the tile set it is made of, nor of another.
TEST_F(ExportTest, RefusesToReplaceTheInputOrAnotherTileSet) {
  WriteBytes(Path("in.chr"), sc4_);
  WriteBytes(Path("image"), ExpectedBload(sc4_));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--format", "chr", Path("in.sc4"), Path("in.sc4")},
       Path("in.sc4") + ": is the input file; the output would replace the tile set"},
      {{"--format", "bload", Path("image"), Path("image")},
       Path("image") + ": is the input file; the output would replace the tile set"},
      {{Path("image"), Path("in.chr")},
       Path("in.chr") + ": is an SC4 tile set, not a pattern table; remove it first to replace it"},
      {{"--format", "bload", Path("image"), Path("in.chr")},
       Path("in.chr") + ": is an SC4 tile set, not a screen-4 BLOAD image; remove it first to replace it"},
      {{"--format", "c", Path("in.sc4"), Path("image")},
       Path("image") + ": is a screen-4 BLOAD image of a tile set, not a tile set in C source; remove it "
                       "first to replace it"},
  };
  for (const auto& [args, line] : cases) {
    const RunOutcome run = RunExport(args);
    EXPECT_EQ(run.err, "zandrel-export: " + line + kNewline);
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(ReadBytes(Path("in.sc4")), sc4_);
  EXPECT_EQ(ReadBytes(Path("in.chr")), sc4_);
  EXPECT_EQ(ReadBytes(Path("image")), ExpectedBload(sc4_));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"image", "in.chr", "in.sc4"}));
  // An image replaces an image.
  ExpectSuccess(RunExport({"--format", "bload", Path("in.sc4"), Path("image")}));
}

TEST_F(ExportTest, ReportsAnOutputThatCannotBeCreated) {
  ExpectRefusal({Path("in.sc4"), Path("missing/out.chr")},
                Path("missing/out.chr") + ": No such file or directory");
}

TEST_F(ExportTest, ReportsAFailedWriteAndKeepsWhatWasThere) {
  SKIP_WITHOUT_POSIX("fails writes through a file size limit, as ulimit -f does");
  RunOptions options;
  options.fileSizeLimit = 1000;
  WriteBytes(Path("out.c"), old_);
  const RunOutcome run = RunExport({Path("in.sc4"), Path("out.c")}, options);
  EXPECT_EQ(run.err, "zandrel-export: " + Path("out.c") + ": File too large" + kNewline);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadBytes(Path("out.c")), old_);
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "out.c"}));
}

// The runtime's sources, wherever the program is, into a directory given any way, over the
// copies an earlier run or release left there, and over files of no kind, as every output.
TEST_F(ExportTest, WritesTheRuntimesSourcesOverEarlierCopiesOfThem) {
  ASSERT_TRUE(fs::create_directory(Path("z80")));
  WriteBytes(Path("z80/zandrel.s"), {});
  WriteBytes(Path("z80/zandrel.h"), old_);
  ExpectSuccess(RunExport({"--runtime", Path("z80")}));
  for (const char* name : kRuntimeFiles) {
    EXPECT_EQ(ReadBytes(Path("z80/") + name), RuntimeFile(name)) << name;
  }
  EXPECT_EQ(NamesIn(Path("z80")), (std::vector<std::string>{"zandrel.asm", "zandrel.h", "zandrel.s"}));
  ExpectSuccess(RunExport({"--runtime", Path("z80")}));
  // An older release's: the same first line, other routines.
  for (const char* name : kRuntimeFiles) {
    const Bytes file = RuntimeFile(name);
    Bytes older(file.begin(), std::find(file.begin(), file.end(), std::uint8_t{'\n'}) + 1);
    const std::string routines = "the routines of an older release\n";
    older.insert(older.end(), routines.begin(), routines.end());
    WriteBytes(Path("z80/") + name, older);
  }
  ExpectSuccess(RunExport({"--runtime=" + Path("z80/")}));
  for (const char* name : kRuntimeFiles) {
    EXPECT_EQ(ReadBytes(Path("z80/") + name), RuntimeFile(name)) << name;
  }
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.sc4", "z80"}));
}

// A file of the runtime's name but not the runtime's, or one that cannot be replaced: none of the
// three is written.
TEST_F(ExportTest, RefusesToReplaceAnotherFileWithTheRuntimeAndWritesNone) {
  const Bytes ownHeader = {'/', '*', ' ', 'm', 'y', ' ', 'g', 'a', 'm', 'e', ' ', '*', '/', '\n'};
  const Bytes runtimeLater = [] {
    Bytes bytes = {';', '\n'};
    const Bytes asm_ = RuntimeFile("zandrel.asm");
    bytes.insert(bytes.end(), asm_.begin(), asm_.end());
    return bytes;
  }();
  ExpectSuccess(RunExport({"--format", "asm", Path("in.sc4"), Path("tiles.asm")}));
  struct Case {
    const char* name;
    Bytes held;
    const char* line;
  };
  const Case cases[] = {
      {"zandrel.h", ownHeader,
       "is a text file that none of these programs wrote, not C source of zandrel's runtime; remove it first "
       "to replace it"},
      {"zandrel.asm", runtimeLater,
       "is a text file that none of these programs wrote, not assembler source of zandrel's runtime; remove "
       "it first to replace it"},
      {"zandrel.s", RuntimeFile("zandrel.h"),
       "is C source of zandrel's runtime, not assembler source of zandrel's runtime; remove it first to "
       "replace it"},
      {"zandrel.asm", ReadBytes(Path("tiles.asm")),
       "is assembler source made by zandrel-export, not assembler source of zandrel's runtime; remove it "
       "first to replace it"},
      {"zandrel.h", ReadBytes(Path("in.sc4")),
       "is an SC4 tile set, not C source of zandrel's runtime; remove it first to replace it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove_all(Path("z80"));
    ASSERT_TRUE(fs::create_directory(Path("z80")));
    WriteBytes(Path("z80/") + c.name, c.held);
    const RunOutcome run = RunExport({"--runtime", Path("z80")});
    EXPECT_EQ(run.err, "zandrel-export: " + Path("z80/") + c.name + ": " + c.line + kNewline);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(Path("z80/") + c.name), c.held);
    EXPECT_EQ(NamesIn(Path("z80")), std::vector<std::string>{c.name});
  }
  // The last of the three in the way as a directory: the first two are not written either.
  fs::remove_all(Path("z80"));
  ASSERT_TRUE(fs::create_directories(Path("z80/zandrel.h")));
  const RunOutcome run = RunExport({"--runtime", Path("z80")});
  EXPECT_EQ(run.err.substr(0, std::string("zandrel-export: ").size() + Path("z80/zandrel.h: ").size()),
            "zandrel-export: " + Path("z80/zandrel.h: "));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(NamesIn(Path("z80")), std::vector<std::string>{"zandrel.h"});
  // Nowhere to write.
  const RunOutcome missing = RunExport({"--runtime", Path("missing")});
  EXPECT_EQ(missing.err,
            "zandrel-export: " + Path("missing/zandrel.asm") + ": No such file or directory" + kNewline);
  EXPECT_EQ(missing.status, 1);
}

// --runtime asks for nothing else.
TEST_F(ExportTest, RefusesARuntimeAskedForWithATileSetsOptionsOrPaths) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--runtime", dir_, Path("in.sc4")}, "one path too many: '" + Path("in.sc4") + "'"},
      {{Path("in.sc4"), "--runtime", dir_}, "one path too many: '" + Path("in.sc4") + "'"},
      {{"--pack", "zx0", "--runtime", dir_}, "--pack is for a tile set's tables, not --runtime"},
      {{"--runtime", dir_, "--format=c"}, "--format is for a tile set's tables, not --runtime"},
      {{"--runtime="}, "--runtime needs a directory"},
  };
  for (const auto& [args, line] : cases) {
    const RunOutcome run = RunExport(args);
    EXPECT_EQ(run.err, "zandrel-export: " + line + kNewline + kUsage);
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"in.sc4"});
}

// What an MSX drew and saved with BSAVE comes back as the tile set, through the import and the
// preview alike.
TEST_F(ExportTest, GivesAnImageThatTheImportAndThePreviewRead) {
  ExpectSuccess(RunExport({"--format", "bload", Path("in.sc4"), Path("TILES.SC4")}));
  RunOptions import;
  import.executable = ZANDREL_IMPORT_EXE;
  const RunOutcome imported = RunZandrel({Path("TILES.SC4"), Path("back.sc4")}, import);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadBytes(Path("back.sc4")), sc4_);

  RunOptions preview;
  preview.executable = ZANDREL_PREVIEW_EXE;
  for (const char* input : {"in.sc4", "TILES.SC4"}) {
    const RunOutcome run = RunZandrel({Path(input), Path(std::string(input) + ".png")}, preview);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(ReadBytes(Path("TILES.SC4.png")), ReadBytes(Path("in.sc4.png")));
}

} // namespace
