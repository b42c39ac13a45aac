// zandrel-sprites run as users run it: every format with its tables, the preview, the summary
// line, the palette order, and the bad inputs, each refused with one line and nothing written.

#include <filesystem>
#include <random>

#include "picture/colour_levels.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "png_fixtures.h"
#include "run_zandrel.h"
#include "sample_sprite_sheets.h"
#include "test_files.h"
#include "tileset/sc4_writer.h"
#include "tileset/tile_set_loader.h"
#include "zx0/zx0_unpack.h"

namespace {

namespace fs = std::filesystem;

// Names the sprites executable in the options and passes `args` as its command line. The exit
// status and both output streams come back as data, so a refusal is no failure here: each test
// states the status it expects.
RunOutcome RunSprites(const std::vector<std::string>& args) {
  RunOptions options;
  options.executable = ZANDREL_SPRITES_EXE;
  return RunZandrel(args, options);
}

// A failed encoding is recorded with the codec's reason, and the bytes are returned all the same.
// EXPECT is needed here because GoogleTest's ASSERT macros return without a value and so compile
// only in functions that return void.
Bytes Png(const IndexedImage& image) {
  Bytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;
  return png;
}

// One character for each byte, so that a written source file can be searched with find.
std::string TextOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// An RGBA picture of `width` x `height`, transparent but for pixel (5, 3) of `colour`.
Bytes OnePixelPng(int width, int height, const Rgba& colour) {
  RgbaImage picture;
  picture.width = width;
  picture.height = height;
  // All four bytes zero means alpha 0, so the pixel painted below is the only one that is not
  // transparent.
  picture.uRgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  // Row 3, column 5, at four bytes a pixel: with a width of 16 that is (3 * 16 + 5) * 4 = byte
  // 212. The picture must be at least 6 wide and 4 high. The expected refusals quote this place as
  // pixel (5, 3), so moving it means changing their texts.
  std::uint8_t* pixel =
      &picture.uRgba[(static_cast<std::size_t>(3) * static_cast<std::size_t>(width) + 5) * 4];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
  pixel[3] = colour.alpha;
  Bytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(picture, png, fault), PngResult::Done) << fault.reason;
  return png;
}

// Gives every test a deep.png of its own to read: six frames of 16 x 16 that take three or four
// layers each in the default palette. The counts, table sizes and messages expected below all
// follow from this one sheet.
class SpritesCliTest : public FileTest {
protected:
  void SetUp() override {
    // The override replaces the base's SetUp, so it has to be called by hand, and before Path is
    // used to place a file.
    FileTest::SetUp();
    // The sheet is picked by its position in the samples, so reordering them would change what
    // every test here reads.
    WriteBytes(Path("deep.png"), Png(SampleSpriteSheets()[1].picture));
  }
};

// Follows one sheet through each output format. The sizes check each other: 20 sprites give 20 *
// 32 = 640 bytes of patterns, 20 * 16 = 320 of colours and 20 pattern numbers, and 6 frames at two
// bytes each give 12.
TEST_F(SpritesCliTest, WritesEveryFormatAndSaysWhatItMade) {
  const RunOutcome spr = RunSprites({Path("deep.png"), Path("deep.spr")});
  ASSERT_EQ(spr.status, 0) << spr.err;
  // The summary goes to the error stream and standard output stays empty.
  EXPECT_EQ(spr.out, "");
  // The parts add up to the total: 4 frames of 3 layers and 2 of 4 make 12 + 8 = 20 sprites. As
  // many patterns as sprites means that no two layers of this sheet share one.
  EXPECT_EQ(spr.err,
            "zandrel-sprites: 6 frames, 20 sprites (layers), 20 distinct patterns; frames of 3 layers: 4, "
            "4 layers: 2" +
                kNewline);
  // A 16 x 16 pattern is one bit a pixel, 256 bits or 32 bytes.
  EXPECT_EQ(ReadBytes(Path("deep.spr")).size(), std::size_t{20} * 32);
  // The colour table holds one byte for each of a sprite's 16 lines. The file stays on disk as the
  // reference for the --format run further down.
  ASSERT_EQ(RunSprites({Path("deep.png"), Path("deep.spc")}).status, 0);
  EXPECT_EQ(ReadBytes(Path("deep.spc")).size(), std::size_t{20} * 16);
  // Each ending selects a source syntax, and the output file's name without its ending becomes the
  // prefix of the labels. Only fragments are looked for, so the layout around them may change
  // without breaking the test.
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
  // The ending .bin names no format, so --format has to decide. The bytes must equal deep.spc,
  // which shows that --name leaves a binary file unchanged.
  ASSERT_EQ(RunSprites({"--format", "spc", "--name", "hero", Path("deep.png"), Path("out.bin")}).status, 0);
  EXPECT_EQ(ReadBytes(Path("out.bin")), ReadBytes(Path("deep.spc")));
  // The cartridge: 16 KiB of ROM, its "AB" header first; 256 empty frames, of no pattern, still make one.
  ASSERT_EQ(RunSprites({Path("deep.png"), Path("deep.rom")}).status, 0);
  const Bytes rom = ReadBytes(Path("deep.rom"));
  ASSERT_EQ(rom.size(), std::size_t{16384});
  EXPECT_EQ(rom[0], 'A');
  EXPECT_EQ(rom[1], 'B');
  // Only the sample's palette is kept; size and pixels are replaced. At 4 bits a pixel a frame
  // line of 8 takes 4 bytes, so 256 frames of 8 lines need 256 * 4 * 8 = 8192 bytes, all of index
  // 0, which is transparent.
  IndexedImage empty = SampleSpriteSheets()[2].picture;
  empty.width = 256 * 8;
  empty.height = 8;
  empty.uRows.assign(std::size_t{256} * 4 * 8, 0);
  WriteBytes(Path("empty.png"), Png(empty));
  // --size 8 is needed because frames are 16 x 16 by default, and a picture 8 pixels high holds no
  // whole frame of that size.
  const RunOutcome emptyRom = RunSprites({"--size", "8", Path("empty.png"), Path("empty.rom")});
  EXPECT_EQ(emptyRom.status, 0) << emptyRom.err;
}

TEST_F(SpritesCliTest, PacksEachTableAsOneStream) {
  // The unpacked file comes first, as the reference that both versions must unpack to.
  ASSERT_EQ(RunSprites({Path("deep.png"), Path("deep.spr")}).status, 0);
  for (const char* version : {"zx0", "zx0-classic"}) {
    ASSERT_EQ(RunSprites({"--pack", version, Path("deep.png"), Path("packed.spr")}).status, 0);
    const Bytes packed = ReadBytes(Path("packed.spr"));
    // The unpacker has to be told which version it reads, so the option's text is mapped to the
    // matching one. Equality with deep.spr then shows that packing changes the storage and not the
    // table.
    const Zx0Unpacked unpacked =
        UnpackZx0(packed.data(), packed.size(),
                  std::string(version) == "zx0" ? Zx0Version::Current : Zx0Version::Classic, 4096);
    ASSERT_EQ(unpacked.outcome, Zx0Outcome::Unpacked);
    EXPECT_EQ(unpacked.bytes, ReadBytes(Path("deep.spr")));
  }
  // In source text a table is packed only where that is smaller: deep's 640 bytes of patterns
  // are, its 12 bytes of frames (15 packed) and 20 pattern numbers are not.
  for (const char* version : {"zx0", "zx0-classic"}) {
    ASSERT_EQ(RunSprites({"--pack", version, Path("deep.png"), Path("packed.h")}).status, 0);
    const std::string text = TextOf(ReadBytes(Path("packed.h")));
    // A packed table carries _zx0 in its name, and one left as it is keeps its plain name and full
    // size. Code that includes the header can therefore tell the two apart by name.
    for (const char* holds : {"packed_sprite_patterns_zx0[", "packed_sprite_colours_zx0[",
                              "packed_frames[12]", "packed_sprite_pattern[20]"}) {
      EXPECT_NE(text.find(holds), std::string::npos) << version << " lacks " << holds;
    }
    // A plain packed_frames[12] could stand beside a packed copy, so the absence of the packed
    // name is checked as well.
    EXPECT_EQ(text.find("packed_frames_zx0"), std::string::npos) << version;
  }
}

TEST_F(SpritesCliTest, PreviewsTheFramesAsShownAndTheirLayers) {
  ASSERT_EQ(RunSprites({"--preview", Path("p.png"), Path("deep.png"), Path("deep.spr")}).status, 0);
  const Bytes png = ReadBytes(Path("p.png"));
  DecodedImage image;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, image, fault), PngResult::Done) << fault.reason;
  EXPECT_TRUE(image.indexed);
  // Each cell is 16 pixels drawn four times as large, 64, with one pixel between cells: 5 * 65 - 1
  // = 324. The five cells are the frame as shown and room for four layers, as many as the deepest
  // frames take. Downwards, six frames give 6 * 65 - 1 = 389.
  EXPECT_EQ(image.width, 5 * 65 - 1);
  EXPECT_EQ(image.height, 6 * 65 - 1);
}

TEST_F(SpritesCliTest, OrdersATileSetsPaletteForFewerLayers) {
  // Lines of 1, 2 and 4 take 3 layers; with 4 numbered 3 they take 2. The sheet is drawn in
  // the tile set's colours, which its pixels are matched to.
  const std::string bricks = ZANDREL_EXAMPLES "/bricks.sc4";
  const Bytes before = ReadBytes(bricks);
  TileSet set{};
  ASSERT_TRUE(TileSetOfBytes(before.data(), before.size(), set));
  // The sample lends its structure; palette, size and pixels are all replaced. Taking the palette
  // from the drawn tile set gives every pixel a colour that the tile set holds.
  IndexedImage sheet = SampleSpriteSheets()[1].picture;
  sheet.palette = DrawTileSet(set, 1).palette;
  sheet.width = 16;
  sheet.height = 16;
  sheet.uRows.assign(std::size_t{16} * 8, 0);
  // Two pixels a byte, the left one in the high half: 0x12 is colours 1 and 2, 0x40 is colour 4
  // and a transparent pixel. A line of 16 pixels is 8 bytes, hence y * 8. Since 4 is no OR of 1
  // and 2 it needs a third layer, while 3 = 1 | 2 needs none.
  for (std::size_t y = 0; y < 16; ++y) {
    sheet.uRows[y * 8] = 0x12;
    sheet.uRows[y * 8 + 1] = 0x40;
  }
  WriteBytes(Path("three.png"), Png(sheet));
  // In this mode the tile set and the output come before the sheet, unlike the other runs, where
  // the output is last.
  const RunOutcome run = RunSprites({"--order-palette", bricks, Path("out.tvk"), Path("three.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zandrel-sprites: layers 3 before, 2 after" + kNewline);
  const Bytes after = ReadBytes(Path("out.tvk"));
  TileSet out{};
  ASSERT_TRUE(TileSetOfBytes(after.data(), after.size(), out));
  const IndexedImage a = DrawTileSet(set, 1);
  const IndexedImage b = DrawTileSet(out, 1);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Colours are compared, not indices: the new order renumbers the entries, so the same pixel
      // may hold another index and still have to look the same.
      const Rgba one = a.palette[static_cast<std::size_t>(IndexAt(a, x, y))];
      const Rgba two = b.palette[static_cast<std::size_t>(IndexAt(b, x, y))];
      ASSERT_TRUE(one.red == two.red && one.green == two.green && one.blue == two.blue) << x << ", " << y;
    }
  }
}

// The count --order-palette prints is what the tile set it writes then gives as --palette, on
// a palette that repeats black and grey, whose layers are the fewest over both entries of each.
TEST_F(SpritesCliTest, PrintsTheLayersThatTheOrderedPaletteThenGives) {
  const IndexedImage sheet = RepeatedColoursSheet();
  WriteBytes(Path("twice.png"), Png(sheet));
  // Only the palette is filled in. Patterns and colours stay zero, as the sheet is matched against
  // the palette alone.
  TileSet tiles{};
  for (std::size_t i = 0; i < 16; ++i) {
    const Levels levels = LevelsOf(sheet.palette[i]);
    // The MSX2's palette format has two bytes an entry: red in the high half and blue in the low
    // half of the first, green in the second. Levels 7, 3, 1 for red, green and blue become 0x71,
    // 0x03.
    tiles.uPalette[2 * i] = static_cast<std::uint8_t>(RedLevel(levels) << 4 | BlueLevel(levels));
    tiles.uPalette[2 * i + 1] = static_cast<std::uint8_t>(GreenLevel(levels));
  }
  FileFault fault;
  ASSERT_EQ(WriteSc4File(Path("twice.sc4").c_str(), tiles, fault), WriteResult::Written);
  const RunOutcome order =
      RunSprites({"--order-palette", Path("twice.sc4"), Path("ordered.sc4"), Path("twice.png")});
  ASSERT_EQ(order.status, 0) << order.err;
  EXPECT_EQ(order.err, "zandrel-sprites: layers 4 before, 4 after" + kNewline);
  // Both files are tried, so the count before and the count after are each confirmed by a real
  // run: 2 frames of 2 layers are the 4 that --order-palette printed for either.
  for (const char* palette : {"twice.sc4", "ordered.sc4"}) {
    const RunOutcome run = RunSprites({"--palette", Path(palette), Path("twice.png"), Path("twice.spr")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "zandrel-sprites: 2 frames, 4 sprites (layers), 2 distinct patterns; frames of 2 layers: 2" +
                  kNewline)
        << palette;
  }
}

// --palette auto takes the sheet's own colours, in the order of the fewest layers, and writes
// them as a table; the frames show in those colours as drawn.
TEST_F(SpritesCliTest, MakesThePaletteOfTheSheetsOwnColours) {
  // A run without --palette auto, kept to show further down that its header has no palette table.
  const RunOutcome own = RunSprites({Path("deep.png"), Path("own.h")});
  ASSERT_EQ(own.status, 0) << own.err;
  const RunOutcome run =
      RunSprites({"--palette", "auto", "--preview", Path("p.png"), Path("deep.png"), Path("deep.h")});
  ASSERT_EQ(run.status, 0) << run.err;
  // 2 frames of 2 layers and 4 of 3 make 4 + 12 = 16 sprites, against 20 in the default palette.
  // The pixels are the same; only the numbering of the colours differs.
  EXPECT_EQ(run.err,
            "zandrel-sprites: 6 frames, 16 sprites (layers), 16 distinct patterns; frames of 2 layers: 2, "
            "3 layers: 4" +
                kNewline);
  // 16 entries of two bytes each.
  EXPECT_NE(TextOf(ReadBytes(Path("deep.h"))).find("extern const unsigned char deep_palette[32];"),
            std::string::npos);
  EXPECT_EQ(TextOf(ReadBytes(Path("own.h"))).find("_palette"), std::string::npos);
  const Bytes png = ReadBytes(Path("p.png"));
  DecodedImage preview;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, preview, fault), PngResult::Done) << fault.reason;
  const IndexedImage sheet = SampleSpriteSheets()[1].picture;
  for (int f = 0; f < 6; ++f) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Frames are numbered along the sheet's rows, so frame f is in column f % (width / 16) and
        // row f / (width / 16), each times 16 for pixels.
        const int drawn = IndexAt(sheet, f % (sheet.width / 16) * 16 + x, f / (sheet.width / 16) * 16 + y);
        // The frame as shown fills the first cell of row f. Each drawn pixel is a 4 x 4 block
        // there, and the offsets 1 and 2 pick a point inside it: frame 1, y 2, x 3 is read at row
        // 65 + 8 + 1 = 74, column 14.
        const Rgba& shown = preview.palette[preview.uPixels[static_cast<std::size_t>(f * 65 + y * 4 + 1) *
                                                                static_cast<std::size_t>(preview.width) +
                                                            static_cast<std::size_t>(x * 4 + 2)]];
        ASSERT_EQ(shown.alpha == 0, drawn == 0) << f << ": " << x << ", " << y;
        if (drawn != 0) {
          // The palette was put in a new order, so indices cannot be compared. Both colours are
          // reduced to the MSX2's levels, the precision that the written palette has.
          ASSERT_EQ(LevelsOf(shown), LevelsOf(sheet.palette[static_cast<std::size_t>(drawn)]))
              << f << ": " << x << ", " << y;
        }
      }
    }
  }
}

// One palette for a screen and its sprites: zandrel-map keeps the sheets' colours in the
// palette it chooses, and zandrel-sprites matches the sheets to the tile set it writes.
TEST_F(SpritesCliTest, SharesThePaletteZandrelMapChoosesWithTheSheets) {
  RunOptions options;
  options.executable = ZANDREL_MAP_EXE;
  const std::string hero = ZANDREL_EXAMPLES "/hero.png";
  const std::string level = ZANDREL_EXAMPLES "/level.png";
  const RunOutcome alone =
      RunZandrel({"--palette", "auto", "--tiles", Path("alone.sc4"), level, Path("a.nam")}, options);
  ASSERT_EQ(alone.status, 0) << alone.err;
  // The palette chosen for the level alone does not serve deep.png, so the match is refused. This
  // is the counterpart to the run below, where the same sheet is named with --sprites and then
  // accepted.
  EXPECT_EQ(RunSprites({"--palette", Path("alone.sc4"), Path("deep.png"), Path("deep.spr")}).status, 1);
  // The hero's colours and deep's are 16 in all.
  const RunOutcome shared = RunZandrel({"--palette", "auto", "--sprites", Path("deep.png"), "--sprites", hero,
                                        "--tiles", Path("t.sc4"), level, Path("t.nam")},
                                       options);
  // Entry 0 stands for transparent pixels, which leaves 15 for colours. The message names
  // hero.png, the second sheet, because it is the one that takes the sum past the limit.
  ASSERT_EQ(shared.status, 1);
  EXPECT_NE(
      shared.err.find("hero.png: brings the sprite sheets' colours to 16 at the MSX2's levels; a palette "
                      "holds 15"),
      std::string::npos)
      << shared.err;
  const RunOutcome kept = RunZandrel(
      {"--palette", "auto", "--sprites", Path("deep.png"), "--tiles", Path("t.sc4"), level, Path("t.nam")},
      options);
  ASSERT_EQ(kept.status, 0) << kept.err;
  // The tile set just written is the palette here, so this passes only if the map tool kept all of
  // deep's colours in it.
  const RunOutcome sprites = RunSprites({"--palette", Path("t.sc4"), Path("deep.png"), Path("deep.spr")});
  EXPECT_EQ(sprites.status, 0) << sprites.err;
  // A sheet whose colours cannot be read is refused with its reason, nothing written.
  WriteBytes(Path("faint.png"), OnePixelPng(16, 16, {255, 255, 255, 100}));
  WriteBytes(Path("odd.png"), OnePixelPng(12, 12, {255, 255, 255, 255}));
  WriteBytes(Path("text.png"), Bytes{'h', 'i'});
  WriteSparseFile(Path("large.png"), (std::uint64_t{64} << 20) + 1);
  // For text.png only the name is expected, which leaves the wording of the reason to the PNG
  // reader.
  const struct {
    const char* sheet;
    std::string says;
  } unread[] = {
      {"faint.png",
       "faint.png: frame 0, pixel (5, 3) has alpha 100; a sprite's pixel is transparent (alpha 0) or "
       "opaque (255)"},
      {"odd.png", "odd.png: is no sprite sheet: its sides are no multiples of 8"},
      {"text.png", "text.png: "},
  };
  for (const auto& bad : unread) {
    const RunOutcome run = RunZandrel(
        {"--palette", "auto", "--sprites", Path(bad.sheet), "--tiles", Path("v.sc4"), level, Path("v.nam")},
        options);
    EXPECT_EQ(run.status, 1) << bad.sheet;
    EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
    // Neither of the two outputs may exist, so a sheet has to be refused before the first one is
    // written.
    EXPECT_FALSE(fs::exists(Path("v.sc4")) || fs::exists(Path("v.nam"))) << bad.sheet;
  }
  const RunOutcome without =
      RunZandrel({"--sprites", hero, "--tiles", Path("u.sc4"), level, Path("u.nam")}, options);
  EXPECT_EQ(without.status, 1);
  EXPECT_NE(without.err.find("--sprites is for --palette auto"), std::string::npos) << without.err;
}

// Each bad input: status 1, one line that names the place and the reason, and no output.
TEST_F(SpritesCliTest, RefusesBadInputsWithOneLineAndWritesNothing) {
  WriteBytes(Path("text.png"), Bytes{'h', 'i'});
  // 64 << 20 is 67108864, the most an input may have. One byte more gives the 67108865 that the
  // message quotes.
  WriteSparseFile(Path("large.png"), (std::uint64_t{64} << 20) + 1);
  IndexedImage partial = SampleSpriteSheets()[1].picture;
  // 40 is two frames of 16 and 8 pixels over, so the frame at x = 32 is cut to 8 x 16. At two
  // pixels a byte a line takes 20 bytes.
  partial.width = 40;
  partial.uRows.assign(std::size_t{16} * 20, 0);
  WriteBytes(Path("partial.png"), Png(partial));
  // A copy, because several cases name this file as their output and the example itself must not
  // be at risk.
  WriteBytes(Path("tiles.sc4"), ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4"));
  // 32 frames of random pixels, of four layers and patterns each.
  {
    // 256 x 32 pixels are 16 x 2 frames. At four new patterns each, frames 0 to 16 bring the count
    // to 17 * 4 = 68, the first sum past 64 to be reported, which is why the message names frame
    // 16. The standard fixes the output of mt19937, so this holds with every library.
    IndexedImage noise = SampleSpriteSheets()[1].picture;
    noise.width = 256;
    noise.height = 32;
    noise.uRows.assign(std::size_t{128} * 32, 0);
    std::mt19937 random(2); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same pixels every run
    for (std::uint8_t& uByte : noise.uRows) {
      uByte = static_cast<std::uint8_t>(random());
    }
    WriteBytes(Path("noise.png"), Png(noise));
  }
  // An RGBA picture of a colour no entry of the MSX2's palette has.
  {
    RgbaImage off;
    off.width = 16;
    off.height = 16;
    off.uRgba.assign(std::size_t{16} * 16 * 4, 0);
    // Colour #FA6E14 at pixel (5, 3), all others transparent. The sheet serves two ends: without a
    // key its colour is off the palette, and with that colour as the key nothing visible remains.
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
    // Index 16 does not fit in the 4 bits a pixel of an IndexedImage, so this file is put together
    // chunk by chunk at 8 bits. Its palette is 17 entries of three bytes, and even columns use the
    // last of them.
    const PngLayout layout{16, 16, 8, kPalette};
    PngBytes palette(std::size_t{17} * 3, 0x40);
    const PngBytes pixels =
        Scanlines(layout, [](int x, int) { return std::vector<unsigned>{x % 2 == 0 ? 16u : 0u}; });
    WriteBytes(Path("wide.png"),
               PngFile({HeaderChunk(layout), {"PLTE", palette}, {"IDAT", ZlibStored(pixels)}, {"IEND", {}}}));
  }
  WriteBytes(Path("faint.png"), OnePixelPng(16, 16, {255, 255, 255, 100}));
  // 16 colours of the MSX2's.
  {
    RgbaImage many;
    many.width = 16;
    many.height = 16;
    for (int i = 0; i < 256; ++i) {
      // Red steps every four pixels and green every pixel, each through levels 0, 2, 4 and 6, with
      // blue fixed at 3: 4 * 4 = 16 colours, one more than the 15 allowed. Pixel 7 has levels 2,
      // 6, 3.
      const Rgba colour = DrawnColour(PackLevels(i % 16 / 4 * 2, i % 4 * 2, 3));
      many.uRgba.insert(many.uRgba.end(), {colour.red, colour.green, colour.blue, 255});
    }
    Bytes png;
    PngFault fault;
    ASSERT_EQ(EncodePng(many, png, fault), PngResult::Done);
    WriteBytes(Path("colours16.png"), png);
  }
  // 257 empty frames of 8 x 8: one more than a cartridge numbers.
  IndexedImage many = SampleSpriteSheets()[2].picture;
  // The frames are empty as well as too many, so the format decides the refusal: a pattern file
  // fails for having no pattern, a cartridge for having 257 frames.
  many.width = 257 * 8;
  many.height = 8;
  many.uRows.assign(std::size_t{257} * 4 * 8, 0);
  WriteBytes(Path("many.png"), Png(many));
  const std::string kTransparent =
      "every pixel is transparent, so there is no sprite to write (the runtime loads 1 to 2048 bytes of "
      "patterns); check the sheet's alpha and --transparent";
  // Each case is a command line and a part of the error it must give. Most name a file without its
  // directory, which differs between runs; those about replacing a file use Path because the full
  // names are part of the message. One spells deep.png with "/./", so that the same file under
  // another spelling must still be recognised.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--palette", "auto", Path("colours16.png"), Path("o.h")},
       "colours16.png: has 16 colours at the MSX2's levels; --palette auto numbers at most 15, one an entry"},
      {{Path("faint.png"), Path("o.spr")},
       "faint.png: frame 0, pixel (5, 3) has alpha 100; a pixel is transparent (alpha 0) or opaque (255)"},
      {{"--palette", "auto", Path("faint.png"), Path("o.h")},
       "faint.png: frame 0, pixel (5, 3) has alpha 100; a pixel is transparent (alpha 0) or opaque (255)"},
      {{"--palette", "auto", Path("partial.png"), Path("o.h")},
       "partial.png: the picture is 40 x 16 pixels, not whole frames of 16 x 16"},
      {{"--palette", "auto", Path("deep.png"), Path("o.spr")},
       "--palette auto writes the palette as a table beside the others; give source text"},
      {{"--order-palette", Path("tiles.sc4"), "--palette", "auto", Path("o.sc4"), Path("deep.png")},
       "--palette auto has no use with --order-palette"},
      {{Path("wide.png"), Path("o.spr")},
       "wide.png: a palette picture of 17 entries; its own indices count where it has at most 16, else give "
       "--palette"},
      {{Path("text.png"), Path("o.spr")}, "text.png: is not a PNG picture (no PNG signature)"},
      {{"--size", "8", Path("many.png"), Path("o.spr")}, kTransparent},
      {{"--size", "8", "--pack", "zx0", Path("many.png"), Path("o.h")}, kTransparent},
      {{"--transparent", "#fa6e14", "--preview", Path("p.png"), Path("off.png"), Path("o.spr")},
       kTransparent},
      {{Path("large.png"), Path("o.spr")},
       "large.png: 67108865 bytes; an input may have at most 67108864 (64 MiB)"},
      {{Path("partial.png"), Path("o.spr")},
       "partial.png: the picture is 40 x 16 pixels, not whole frames of 16 x 16: the frame at (32, 0) is 8 x "
       "16"},
      {{Path("off.png"), Path("o.spr")},
       "off.png: frame 0, pixel (5, 3): colour #FA6E14 is no palette entry; the nearest are 8 and 9"},
      {{"--max-layers", "3", Path("deep.png"), Path("o.spr")},
       "deep.png: frame 1, line 0: colours 1, 2, 4, 8 take 4 layers, more than --max-layers 3"},
      {{Path("noise.png"), Path("o.spr")},
       "noise.png: frame 16 brings the distinct 16 x 16 patterns to 68; the sprite pattern table numbers at "
       "most 64: split the sheet"},
      {{"--transparent", "FFFFFF", Path("off.png"), Path("o.spr")},
       "off.png: --transparent names the colour of palette entry 15, which a pixel of it shows; a key colour "
       "is one no entry from 1 to 15 holds"},
      {{"--transparent", "#12345", Path("off.png"), Path("o.spr")},
       "--transparent takes a colour as six hex digits RRGGBB, not '#12345'"},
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
       Path("deep.png") + ": the output would replace " + Path("deep.png") + ", the sprite sheet"},
      {{"--preview", dir_ + "/./deep.png", Path("deep.png"), Path("o.spr")},
       dir_ + "/./deep.png: the preview would replace " + Path("deep.png") + ", the sprite sheet"},
      {{"--palette", Path("tiles.sc4"), "--preview", Path("tiles.sc4"), Path("deep.png"), Path("o.spr")},
       Path("tiles.sc4") + ": the preview would replace " + Path("tiles.sc4") + ", the palette file"},
      {{Path("deep.png"), Path("tiles.sc4"), "--format", "spr"}, "tiles.sc4: is an SC4 tile set"},
      {{"--order-palette", Path("tiles.sc4"), Path("o.txt"), Path("deep.png")},
       "OUT of --order-palette is a tile set"},
      {{"--order-palette", Path("tiles.sc4"), Path("tiles.sc4"), Path("deep.png")},
       Path("tiles.sc4") + ": the output would replace " + Path("tiles.sc4") +
           ", the tile set of --order-palette"},
      {{"--order-palette", Path("tiles.sc4"), "--pack", "zx0", Path("o.sc4"), Path("deep.png")},
       "--pack has no use with --order-palette"},
  };
  for (const auto& bad : cases) {
    // Read afresh for each case, so that a change to the tile set is reported with the case that
    // made it.
    const Bytes tiles = ReadBytes(Path("tiles.sc4"));
    const RunOutcome run = RunSprites(bad.args);
    EXPECT_EQ(run.status, 1) << bad.says;
    EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
    // The error must start with the program's name, not merely contain it.
    EXPECT_EQ(run.err.find("zandrel-sprites: "), 0u) << run.err;
    // These are the names looked for, so a new case should pick its output from them.
    EXPECT_FALSE(fs::exists(Path("o.spr")) || fs::exists(Path("o.sc4")) || fs::exists(Path("o.h")) ||
                 fs::exists(Path("o.rom")) || fs::exists(Path("p.png")))
        << bad.says;
    EXPECT_EQ(ReadBytes(Path("tiles.sc4")), tiles);
  }
  // The colour no entry holds, named as the key, is read as transparent (which leaves a cartridge
  // of one empty frame).
  const RunOutcome keyed = RunSprites({"--transparent", "#fa6e14", Path("off.png"), Path("o.rom")});
  // This run succeeds and leaves o.rom behind, so it has to follow the loop, which expects no such
  // file. The same sheet and key were refused there for .spr: a pattern file needs a pattern, a
  // cartridge does not.
  ASSERT_EQ(keyed.status, 0) << keyed.err;
  EXPECT_EQ(keyed.err,
            "zandrel-sprites: 1 frame, 0 sprites (layers), 0 distinct patterns; frames of 0 layers: 1" +
                kNewline);
}

} // namespace
