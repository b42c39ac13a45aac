// zandrel-sprites run as users run it: every format with its tables, the preview, the summary
// line, the palette order, and the bad inputs, each refused with one line and nothing written.

#include <filesystem>
#include <random>

#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "png_fixtures.h"
#include "run_zandrel.h"
#include "sample_sprite_sheets.h"
#include "test_files.h"
#include "tileset/tile_set_loader.h"
#include "zx0/zx0_unpack.h"

namespace {

namespace fs = std::filesystem;

RunOutcome RunSprites(const std::vector<std::string>& args) {
  RunOptions options;
  options.executable = ZANDREL_SPRITES_EXE;
  return RunZandrel(args, options);
}

Bytes Png(const IndexedImage& image) {
  Bytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;
  return png;
}

std::string TextOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

class SpritesCliTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    WriteBytes(Path("deep.png"), Png(SampleSpriteSheets()[1].picture));
  }
};

TEST_F(SpritesCliTest, WritesEveryFormatAndSaysWhatItMade) {
  const RunOutcome spr = RunSprites({Path("deep.png"), Path("deep.spr")});
  ASSERT_EQ(spr.status, 0) << spr.err;
  EXPECT_EQ(spr.out, "");
  EXPECT_EQ(spr.err,
            "zandrel-sprites: 6 frames, 20 sprites (layers), 20 distinct patterns; frames of 3 layers: 4, "
            "4 layers: 2" +
                kNewline);
  EXPECT_EQ(ReadBytes(Path("deep.spr")).size(), std::size_t{20} * 32);
  ASSERT_EQ(RunSprites({Path("deep.png"), Path("deep.spc")}).status, 0);
  EXPECT_EQ(ReadBytes(Path("deep.spc")).size(), std::size_t{20} * 16);
  const struct {
    const char* file;
    std::vector<std::string> holds;
  } texts[] = {
      {"deep.asm",
       {"deep_sprite_patterns:", "deep_sprite_colours:", "deep_sprite_pattern:", "deep_frames:",
        "deep_frames_size: equ 12", "deep_sprite_patterns_size: equ 640"}},
      {"deep.z80", {"deep_sprite_pattern_size: equ 20"}},
      {"deep.s", {"_deep_sprite_colours::", "deep_sprite_colours_size == 320"}},
      {"deep.c", {"const unsigned char deep_frames[12]", "deep_sprite_pattern[20]"}},
      {"deep.h", {"extern const unsigned char deep_sprite_patterns[640];", "#define deep_frames_size 12"}},
  };
  for (const auto& text : texts) {
    ASSERT_EQ(RunSprites({Path("deep.png"), Path(text.file)}).status, 0) << text.file;
    const std::string written = TextOf(ReadBytes(Path(text.file)));
    for (const std::string& part : text.holds) {
      EXPECT_NE(written.find(part), std::string::npos) << text.file << " lacks " << part;
    }
  }
  ASSERT_EQ(RunSprites({"--format", "spc", "--name", "hero", Path("deep.png"), Path("out.bin")}).status, 0);
  EXPECT_EQ(ReadBytes(Path("out.bin")), ReadBytes(Path("deep.spc")));
  // The cartridge: 16 KiB of ROM, its "AB" header first; 256 empty frames, of no pattern, still make one.
  ASSERT_EQ(RunSprites({Path("deep.png"), Path("deep.rom")}).status, 0);
  const Bytes rom = ReadBytes(Path("deep.rom"));
  ASSERT_EQ(rom.size(), std::size_t{16384});
  EXPECT_EQ(rom[0], 'A');
  EXPECT_EQ(rom[1], 'B');
  IndexedImage empty = SampleSpriteSheets()[2].picture;
  empty.width = 256 * 8;
  empty.height = 8;
  empty.uRows.assign(std::size_t{256} * 4 * 8, 0);
  WriteBytes(Path("empty.png"), Png(empty));
  const RunOutcome emptyRom = RunSprites({"--size", "8", Path("empty.png"), Path("empty.rom")});
  EXPECT_EQ(emptyRom.status, 0) << emptyRom.err;
}

TEST_F(SpritesCliTest, PacksEachTableAsOneStream) {
  ASSERT_EQ(RunSprites({Path("deep.png"), Path("deep.spr")}).status, 0);
  for (const char* version : {"zx0", "zx0-classic"}) {
    ASSERT_EQ(RunSprites({"--pack", version, Path("deep.png"), Path("packed.spr")}).status, 0);
    const Bytes packed = ReadBytes(Path("packed.spr"));
    const Zx0Unpacked unpacked =
        UnpackZx0(packed.data(), packed.size(),
                  std::string(version) == "zx0" ? Zx0Version::Current : Zx0Version::Classic, 4096);
    ASSERT_EQ(unpacked.outcome, Zx0Outcome::Unpacked);
    EXPECT_EQ(unpacked.bytes, ReadBytes(Path("deep.spr")));
  }
  ASSERT_EQ(RunSprites({"--pack", "zx0", Path("deep.png"), Path("packed.h")}).status, 0);
  EXPECT_NE(TextOf(ReadBytes(Path("packed.h"))).find("packed_frames_zx0[15]"), std::string::npos);
}

TEST_F(SpritesCliTest, PreviewsTheFramesAsShownAndTheirLayers) {
  ASSERT_EQ(RunSprites({"--preview", Path("p.png"), Path("deep.png"), Path("deep.spr")}).status, 0);
  const Bytes png = ReadBytes(Path("p.png"));
  DecodedImage image;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, image, fault), PngResult::Done) << fault.reason;
  EXPECT_TRUE(image.indexed);
  EXPECT_EQ(image.width, 5 * 65 - 1);
  EXPECT_EQ(image.height, 6 * 65 - 1);
}

TEST_F(SpritesCliTest, OrdersATileSetsPaletteForFewerLayers) {
  // Lines of 1, 2 and 4 take 3 layers; with 4 numbered 3 they take 2.
  IndexedImage sheet = SampleSpriteSheets()[1].picture;
  sheet.width = 16;
  sheet.height = 16;
  sheet.uRows.assign(std::size_t{16} * 8, 0);
  for (std::size_t y = 0; y < 16; ++y) {
    sheet.uRows[y * 8] = 0x12;
    sheet.uRows[y * 8 + 1] = 0x40;
  }
  WriteBytes(Path("three.png"), Png(sheet));
  const std::string bricks = ZANDREL_EXAMPLES "/bricks.sc4";
  const RunOutcome run = RunSprites({"--order-palette", bricks, Path("out.tvk"), Path("three.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zandrel-sprites: layers 3 before, 2 after" + kNewline);
  const Bytes before = ReadBytes(bricks);
  const Bytes after = ReadBytes(Path("out.tvk"));
  TileSet set{};
  TileSet out{};
  ASSERT_TRUE(TileSetOfBytes(before.data(), before.size(), set));
  ASSERT_TRUE(TileSetOfBytes(after.data(), after.size(), out));
  const IndexedImage a = DrawTileSet(set, 1);
  const IndexedImage b = DrawTileSet(out, 1);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const Rgba one = a.palette[static_cast<std::size_t>(IndexAt(a, x, y))];
      const Rgba two = b.palette[static_cast<std::size_t>(IndexAt(b, x, y))];
      ASSERT_TRUE(one.red == two.red && one.green == two.green && one.blue == two.blue) << x << ", " << y;
    }
  }
}

// Each bad input: status 1, one line that names the place and the reason, and no output.
TEST_F(SpritesCliTest, RefusesBadInputsWithOneLineAndWritesNothing) {
  WriteBytes(Path("text.png"), Bytes{'h', 'i'});
  IndexedImage partial = SampleSpriteSheets()[1].picture;
  partial.width = 40;
  partial.uRows.assign(std::size_t{16} * 20, 0);
  WriteBytes(Path("partial.png"), Png(partial));
  WriteBytes(Path("tiles.sc4"), ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4"));
  // An RGBA picture of a colour no entry of the MSX2's palette has.
  {
    RgbaImage off;
    off.width = 16;
    off.height = 16;
    off.uRgba.assign(std::size_t{16} * 16 * 4, 0);
    off.uRgba[std::size_t{3 * 16 + 5} * 4] = 250;
    off.uRgba[(3 * 16 + 5) * 4 + 1] = 110;
    off.uRgba[(3 * 16 + 5) * 4 + 2] = 20;
    off.uRgba[(3 * 16 + 5) * 4 + 3] = 255;
    Bytes png;
    PngFault fault;
    ASSERT_EQ(EncodePng(off, png, fault), PngResult::Done);
    WriteBytes(Path("off.png"), png);
  }
  // A palette picture of 17 entries.
  {
    const PngLayout layout{16, 16, 8, kPalette};
    PngBytes palette(std::size_t{17} * 3, 0x40);
    const PngBytes pixels =
        Scanlines(layout, [](int x, int) { return std::vector<unsigned>{x % 2 == 0 ? 16u : 0u}; });
    WriteBytes(Path("wide.png"),
               PngFile({HeaderChunk(layout), {"PLTE", palette}, {"IDAT", ZlibStored(pixels)}, {"IEND", {}}}));
  }
  // 257 empty frames of 8 x 8: one more than a cartridge numbers.
  IndexedImage many = SampleSpriteSheets()[2].picture;
  many.width = 257 * 8;
  many.height = 8;
  many.uRows.assign(std::size_t{257} * 4 * 8, 0);
  WriteBytes(Path("many.png"), Png(many));
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{Path("wide.png"), Path("o.spr")},
       "wide.png: a palette picture of 17 entries; its own indices count where it has at most 16, else give "
       "--palette"},
      {{Path("text.png"), Path("o.spr")}, "text.png: is not a PNG picture (no PNG signature)"},
      {{Path("partial.png"), Path("o.spr")},
       "partial.png: the picture is 40 x 16 pixels, not whole frames of 16 x 16: the frame at (32, 0) is 8 x "
       "16"},
      {{Path("off.png"), Path("o.spr")},
       "off.png: frame 0, pixel (5, 3): colour #FA6E14 is no palette entry; the nearest are 8 and 9"},
      {{"--max-layers", "3", Path("deep.png"), Path("o.spr")},
       "deep.png: frame 1, line 0: colours 1, 2, 4, 8 take 4 layers, more than --max-layers 3"},
      {{"--max-layers", "9", Path("deep.png"), Path("o.spr")},
       "--max-layers takes a whole number from 1 to 8, not '9'"},
      {{"--size", "12", Path("deep.png"), Path("o.spr")}, "--size takes 8 or 16, not '12'"},
      {{"--format", "gif", Path("deep.png"), Path("o.spr")},
       "--format takes spr, spc, asm, sdas, c, h or rom, not 'gif'"},
      {{"--pack", "zx0", Path("deep.png"), Path("o.rom")}, "--pack has no use with the rom format"},
      {{"--name", "hero", Path("deep.png"), Path("o.rom")}, "--name has no use with the rom format"},
      {{"--size", "8", Path("many.png"), Path("o.rom")},
       "many.png: has 257 frames; a cartridge shows at most 256"},
      {{"--pack", "lz", Path("deep.png"), Path("o.spr")}, "--pack takes zx0 or zx0-classic, not 'lz'"},
      {{Path("deep.png"), Path("o.txt")}, "OUTPUT's ending names no format"},
      {{Path("deep.png"), Path("deep.png"), "--format", "spr"},
       "deep.png: the output would replace a file the run reads"},
      {{Path("deep.png"), Path("tiles.sc4"), "--format", "spr"}, "tiles.sc4: is an SC4 tile set"},
      {{"--order-palette", Path("tiles.sc4"), Path("o.txt"), Path("deep.png")},
       "OUT of --order-palette is a tile set"},
      {{"--order-palette", Path("tiles.sc4"), Path("tiles.sc4"), Path("deep.png")},
       "tiles.sc4: the output would replace a file the run reads"},
      {{"--order-palette", Path("tiles.sc4"), "--pack", "zx0", Path("o.sc4"), Path("deep.png")},
       "--pack has no use with --order-palette"},
  };
  for (const auto& bad : cases) {
    const Bytes tiles = ReadBytes(Path("tiles.sc4"));
    const RunOutcome run = RunSprites(bad.args);
    EXPECT_EQ(run.status, 1) << bad.says;
    EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("zandrel-sprites: "), 0u) << run.err;
    EXPECT_FALSE(fs::exists(Path("o.spr")) || fs::exists(Path("o.sc4")) || fs::exists(Path("o.rom")))
        << bad.says;
    EXPECT_EQ(ReadBytes(Path("tiles.sc4")), tiles);
  }
}

} // namespace
