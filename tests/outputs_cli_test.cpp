// Every program's every kind of output run over every kind of file a user keeps: each output
// replaces only a file of the kind it writes, or one an earlier run of the same program and
// format wrote, and is refused anything else with nothing written; and the outputs of a run are
// compared as files, however they are spelled.

#include <filesystem>
#include <map>

#include "png/png_codec.h"
#include "run_zandrel.h"
#include "sample_sprite_sheets.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr char kOut[] = "OUT";
constexpr char kDir[] = "DIR"; // the directory of the files

// One output of one program: its command line, OUT where the output goes, the name it is
// given, and the kind of file it writes among those below ("" where it writes none of them).
struct Writer {
  const char* name;
  const char* executable;
  std::vector<std::string> args;
  const char* output;
  const char* kind;
};

const Writer kWriters[] = {
    {"zandrel", ZANDREL_EXE, {"bricks.sc4", kOut}, "out.tvk", "tvk"},
    {"preview", ZANDREL_PREVIEW_EXE, {"bricks.sc4", kOut}, "out.png", "png"},
    {"import", ZANDREL_IMPORT_EXE, {"bricks.sc4", kOut}, "out.sc4", "sc4"},
    {"export_chr", ZANDREL_EXPORT_EXE, {"--format", "chr", "bricks.sc4", kOut}, "out.bin", ""},
    {"export_bload", ZANDREL_EXPORT_EXE, {"--format", "bload", "bricks.sc4", kOut}, "out.bin", "bload"},
    {"export_asm", ZANDREL_EXPORT_EXE, {"--format", "asm", "bricks.sc4", kOut}, "out.asm", "export-asm"},
    {"export_c", ZANDREL_EXPORT_EXE, {"--format", "c", "bricks.sc4", kOut}, "out.c", ""},
    {"export_rom", ZANDREL_EXPORT_EXE, {"--format", "rom", "bricks.sc4", kOut}, "out.bin", "rom"},
    // The runtime's three files go into the directory; the output stands for its C header.
    {"export_runtime", ZANDREL_EXPORT_EXE, {"--runtime", kDir}, "zandrel.h", "runtime"},
    {"map_nam", ZANDREL_MAP_EXE, {"--format", "nam", "--base", "bricks.sc4", "map.png", kOut}, "out.bin", ""},
    {"map_asm", ZANDREL_MAP_EXE, {"--format", "asm", "--base", "bricks.sc4", "map.png", kOut}, "out.asm", ""},
    {"map_tiles",
     ZANDREL_MAP_EXE,
     {"--format", "nam", "--base", "bricks.sc4", "--tiles", kOut, "map.png", "names.nam"},
     "out.sc4",
     "sc4"},
    {"map_tileset", ZANDREL_MAP_EXE, {"--tileset", kOut, "bricks.sc4"}, "out.tsx", "tsx"},
    {"sprites_spr", ZANDREL_SPRITES_EXE, {"--format", "spr", "sheet.png", kOut}, "out.bin", ""},
    {"sprites_asm", ZANDREL_SPRITES_EXE, {"--format", "asm", "sheet.png", kOut}, "out.asm", ""},
    {"sprites_preview",
     ZANDREL_SPRITES_EXE,
     {"--format", "spr", "--preview", kOut, "sheet.png", "sprites.spr"},
     "out.png",
     "png"},
    {"sprites_order_palette",
     ZANDREL_SPRITES_EXE,
     {"--order-palette", "bricks.sc4", kOut, "map.png"},
     "out.tvk",
     "tvk"},
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class OutputKindTest : public FileTest, public ::testing::WithParamInterface<Writer> {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("bricks.sc4"), ReadBytes(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"));
    Bytes sheet;
    PngFault fault;
    ASSERT_EQ(EncodePng(SampleSpriteSheets()[1].picture, sheet, fault), PngResult::Done) << fault.reason;
    WriteBytes(Path("sheet.png"), sheet);
    ASSERT_EQ(Run(ZANDREL_PREVIEW_EXE, {"--scale", "1", "bricks.sc4", "map.png"}).status, 0);
    kinds_["png"] = ReadBytes(Path("map.png"));
    kinds_["sc4"] = ReadBytes(Path("bricks.sc4"));
    kinds_["tvk"] = Made(ZANDREL_EXE, {"bricks.sc4", "made.bin"});
    kinds_["bload"] = Made(ZANDREL_EXPORT_EXE, {"--format", "bload", "bricks.sc4", "made.bin"});
    kinds_["rom"] = Made(ZANDREL_EXPORT_EXE, {"--format", "rom", "bricks.sc4", "made.bin"});
    kinds_["export-asm"] = Made(ZANDREL_EXPORT_EXE, {"--format", "asm", "bricks.sc4", "made.bin"});
    ASSERT_TRUE(fs::create_directory(Path("runtime")));
    RunOptions runtime;
    runtime.executable = ZANDREL_EXPORT_EXE;
    ASSERT_EQ(RunZandrel({"--runtime", Path("runtime")}, runtime).status, 0);
    kinds_["runtime"] = ReadBytes(Path("runtime/zandrel.h"));
    fs::remove_all(Path("runtime"));
    kinds_["tmx"] = Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<map version=\"1.10\" orientation=\"orthogonal\" width=\"1\" height=\"1\" "
                         "tilewidth=\"8\" tileheight=\"8\">\n</map>\n");
    // Tiled writes the keys in order, so the map's type comes after its layers'.
    kinds_["tmj"] =
        Text("{ \"height\": 1,\n \"layers\": [{ \"type\": \"tilelayer\" }],\n \"type\": \"map\",\n"
             " \"width\": 1 }\n");
    kinds_["tsx"] = Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept by hand -->\n"
                         "<tileset version=\"1.10\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" "
                         "tilecount=\"1\" columns=\"1\">\n</tileset>\n");
    kinds_["text"] = Text("What the level holds, in my own words.\n");
    kinds_["data"] = old_;
  }

  static Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

  RunOutcome Run(const char* executable, const std::vector<std::string>& args) const {
    RunOptions options;
    options.executable = executable;
    // Every name of a file holds a dot; options and their values hold none.
    std::vector<std::string> paths;
    paths.reserve(args.size());
    for (const std::string& arg : args) {
      paths.push_back(arg == kDir ? Path("") : arg.find('.') == std::string::npos ? arg : Path(arg));
    }
    return RunZandrel(paths, options);
  }

  Bytes Made(const char* executable, const std::vector<std::string>& args) {
    EXPECT_EQ(Run(executable, args).status, 0);
    Bytes made = ReadBytes(Path("made.bin"));
    fs::remove(Path("made.bin"));
    return made;
  }

  RunOutcome RunWriter(const Writer& writer) const {
    std::vector<std::string> args = writer.args;
    for (std::string& arg : args) {
      arg = arg == kOut ? writer.output : arg;
    }
    return Run(writer.executable, args);
  }

  std::map<std::string, Bytes> kinds_;
};

TEST_P(OutputKindTest, ReplacesOnlyAFileOfItsOwnKind) {
  const Writer& writer = GetParam();
  const std::string out = Path(writer.output);
  for (const auto& [kind, bytes] : kinds_) {
    SCOPED_TRACE(kind);
    WriteBytes(out, bytes);
    const std::vector<std::string> names = NamesIn(dir_);
    const RunOutcome run = RunWriter(writer);
    if (kind == writer.kind || kind == "data") {
      EXPECT_EQ(run.status, 0) << run.err;
      if (kind == "data") {
        EXPECT_NE(ReadBytes(out), bytes);
      }
    } else {
      EXPECT_EQ(run.status, 1);
      const std::string tail = "; remove it first to replace it" + kNewline;
      EXPECT_NE(run.err.find(out + ": is "), std::string::npos) << run.err;
      EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), tail.size())), tail) << run.err;
      EXPECT_EQ(ReadBytes(out), bytes);
      EXPECT_EQ(NamesIn(dir_), names);
    }
    for (const std::string& name : NamesIn(dir_)) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        fs::remove(Path(name)); // the other outputs of a run that was let through
      }
    }
  }
}

// What an earlier run wrote, the next may replace, whatever it is.
TEST_P(OutputKindTest, ReplacesWhatAnEarlierRunWrote) {
  const Writer& writer = GetParam();
  for (int run = 0; run < 2; ++run) {
    const RunOutcome outcome = RunWriter(writer);
    EXPECT_EQ(outcome.status, 0) << run << ": " << outcome.err;
  }
}

class OutputRefusalTest : public OutputKindTest {};

// A refusal says what is in the way and what the output is, told apart from it: the screen or
// the cartridge that a format writes, and text in its style, so that text of another style or
// program is not said to be other than what it is.
TEST_F(OutputRefusalTest, SaysWhatIsInTheWayAndWhatTheOutputIs) {
  WriteBytes(Path("keep.sc4"), kinds_["sc4"]);
  WriteBytes(Path("tvk.sc4"), kinds_["tvk"]);
  WriteBytes(Path("tiles.asm"), kinds_["export-asm"]);
  ASSERT_EQ(Run(ZANDREL_MAP_EXE, {"--format", "asm", "--base", "bricks.sc4", "map.png", "names.asm"}).status,
            0);
  ASSERT_EQ(Run(ZANDREL_SPRITES_EXE, {"--format", "asm", "sheet.png", "sprites.asm"}).status, 0);
  struct Case {
    const char* executable;
    std::vector<std::string> args; // the output last
    const char* says;              // after "OUTPUT: is "
  };
  const Case cases[] = {
      {ZANDREL_MAP_EXE,
       {"--format", "bload", "--base", "bricks.sc4", "map.png", "keep.sc4"},
       "an SC4 tile set, not a screen-4 BLOAD image"},
      {ZANDREL_MAP_EXE,
       {"--format", "rom", "--base", "bricks.sc4", "map.png", "keep.sc4"},
       "an SC4 tile set, not an MSX cartridge"},
      {ZANDREL_MAP_EXE,
       {"--format", "nam", "--base", "bricks.sc4", "map.png", "keep.sc4"},
       "an SC4 tile set, not a name table"},
      {ZANDREL_MAP_EXE,
       {"--format", "h", "--base", "bricks.sc4", "map.png", "keep.sc4"},
       "an SC4 tile set, not a name table in a C header"},
      {ZANDREL_MAP_EXE,
       {"--format", "sdas", "--base", "bricks.sc4", "map.png", "names.asm"},
       "assembler source made by zandrel-map, not a name table in assembler source for sdasz80"},
      {ZANDREL_MAP_EXE,
       {"--format", "asm", "--base", "bricks.sc4", "map.png", "tiles.asm"},
       "assembler source made by zandrel-export, not a name table in assembler source"},
      {ZANDREL_EXPORT_EXE,
       {"--format", "asm", "bricks.sc4", "names.asm"},
       "assembler source made by zandrel-map, not a tile set in assembler source"},
      {ZANDREL_EXPORT_EXE,
       {"--format", "chr", "bricks.sc4", "keep.sc4"},
       "an SC4 tile set, not a pattern table"},
      {ZANDREL_SPRITES_EXE,
       {"--format", "rom", "sheet.png", "keep.sc4"},
       "an SC4 tile set, not an MSX cartridge"},
      {ZANDREL_SPRITES_EXE,
       {"--format", "sdas", "sheet.png", "sprites.asm"},
       "assembler source made by zandrel-sprites, not sprite tables in assembler source for sdasz80"},
      {ZANDREL_SPRITES_EXE,
       {"--order-palette", "bricks.sc4", "tvk.sc4", "map.png"},
       "a TVK tile set, not an SC4 tile set"},
  };
  const std::vector<std::string> names = NamesIn(dir_);
  for (const Case& c : cases) {
    const std::string out = Path(c.args[c.args[0] == "--order-palette" ? 2 : c.args.size() - 1]);
    SCOPED_TRACE(c.says);
    const Bytes held = ReadBytes(out);
    const RunOutcome run = Run(c.executable, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": " + out + ": is " + c.says + "; remove it first to replace it" + kNewline),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(out), held);
    EXPECT_EQ(NamesIn(dir_), names);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, OutputKindTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& writer) { return writer.param.name; });

} // namespace

// A run of several outputs, among them one that cannot be written or two that are one file.
struct Together {
  const char* name;
  const char* executable;
  std::vector<std::string> args;
  const char* reason; // the end of the one line on standard error
};

void PrintTo(const Together& run, std::ostream* out) { *out << run.name; }

class OutputsTogetherTest : public OutputKindTest {};

// None of a run's outputs is written where one cannot be, whichever comes first; and two
// spellings of one file are one output.
TEST_F(OutputsTogetherTest, WritesAllOutputsOrNone) {
  ASSERT_TRUE(fs::create_directory(Path("sub")));
  const Together cases[] = {
      {"a preview in no directory",
       ZANDREL_SPRITES_EXE,
       {"--format", "spr", "--preview", "nodir/p.png", "sheet.png", "s.spr"},
       "No such file or directory"},
      {"a sprite table in no directory",
       ZANDREL_SPRITES_EXE,
       {"--format", "spr", "--preview", "p.png", "sheet.png", "nodir/s.spr"},
       "No such file or directory"},
      {"the tiles of a map in no directory",
       ZANDREL_MAP_EXE,
       {"--format", "nam", "--base", "bricks.sc4", "--tiles", "nodir/t.sc4", "map.png", "m.nam"},
       "No such file or directory"},
      {"a map's clash picture in no directory",
       ZANDREL_MAP_EXE,
       {"--format", "nam", "--base", "bricks.sc4", "--show-clashes", "nodir/c.png", "map.png", "m.nam"},
       "No such file or directory"},
      {"an imported tile set in no directory",
       ZANDREL_IMPORT_EXE,
       {"--show-clashes", "c.png", "map.png", "nodir/o.sc4"},
       "No such file or directory"},
      {"a preview spelled apart from the output",
       ZANDREL_SPRITES_EXE,
       {"--format", "spr", "--preview", "./x.png", "sheet.png", "x.png"},
       "the preview would replace the output"},
      {"a clash picture spelled apart from the output",
       ZANDREL_MAP_EXE,
       {"--format", "nam", "--base", "bricks.sc4", "--show-clashes", "./o.png", "map.png", "o.png"},
       "the picture of --show-clashes would replace the output"},
      {"tiles spelled apart from the output",
       ZANDREL_MAP_EXE,
       {"--format", "nam", "--base", "bricks.sc4", "--tiles", "sub/../t.sc4", "map.png", "t.sc4"},
       "the tiles would replace the output"},
      {"an import's clash picture spelled apart from the output",
       ZANDREL_IMPORT_EXE,
       {"--show-clashes", "./o.sc4", "map.png", "o.sc4"},
       "the picture of --show-clashes would replace the output"},
  };
  const std::vector<std::string> names = NamesIn(dir_);
  for (const Together& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome run = Run(c.executable, c.args);
    EXPECT_EQ(run.status, 1);
    const std::string tail = std::string(c.reason) + kNewline;
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), tail.size())), tail) << run.err;
    EXPECT_EQ(NamesIn(dir_), names);
    EXPECT_TRUE(NamesIn(Path("sub")).empty());
  }
}
