// zandrel-sprites' tables on an emulated MSX2: openMSX with the C-BIOS ROMs in screen 4
// (msx_screen.tcl), the tiles of a tile set behind, every frame of the sample sheets put on
// the screen as its layers at one place, at most 8 sprites on a line; each pixel of the screen
// must have the colour index of the sheet's pixel where the frame has one, else the tiles'.
// And the cartridge of --format rom (msx_cartridge.tcl), every page of it shot: every frame
// on one page, no line of more than 8 sprites, each pixel the sheet's or colour 0.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "cartridge/sprite_cartridge_code.h"
#include "msx_shots.h"
#include "picture/colour_levels.h"
#include "png/png_codec.h"
#include "run_zandrel.h"
#include "sample_sprite_sheets.h"
#include "sprite_set/sprite_sheet.h"
#include "test_files.h"
#include "tileset/tile_set_loader.h"

namespace {

// The first 32 bytes of `sc4` to the palette of `picture`, at the MSX2's 8 levels.
void SetPalette(Bytes& sc4, const IndexedImage& picture) {
  for (std::size_t i = 0; i < 16; ++i) {
    sc4[2 * i] = static_cast<std::uint8_t>((picture.palette[i].red * 7 + 127) / 255 << 4 |
                                           (picture.palette[i].blue * 7 + 127) / 255);
    sc4[2 * i + 1] = static_cast<std::uint8_t>((picture.palette[i].green * 7 + 127) / 255);
  }
}

constexpr std::size_t kVram = 7; // the BLOAD header
constexpr std::size_t kSpriteColoursAt = 0x1C00;
constexpr std::size_t kAttributesAt = 0x1E00;
constexpr std::size_t kSpritePatternsAt = 0x3800;
constexpr int kAttributes = 32;
constexpr int kSpritesOnALine = 8;
constexpr std::uint8_t kNoMoreSprites = 216;

// The bytes of the C array `name` in `text`.
Bytes ArrayOf(const std::string& text, const std::string& name) {
  const std::size_t start = text.find(name + "[");
  const std::size_t open = text.find('{', start);
  const std::size_t close = text.find("};", open);
  if (start == std::string::npos || open == std::string::npos || close == std::string::npos) {
    ADD_FAILURE() << "no array " << name;
    return {};
  }
  const std::string body = text.substr(open, close - open);
  // The comments name units by number; the bytes are the only numbers in hex.
  const std::regex byte("0x([0-9A-F]{2})");
  Bytes bytes;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), byte); it != std::sregex_iterator(); ++it) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi((*it)[1].str(), nullptr, 16)));
  }
  return bytes;
}

// The colour indices the tiles of `tiles` show, names 0-255 in each third, 256 x 192.
std::vector<int> TilesShown(const TileSet& tiles) {
  std::vector<int> shown(std::size_t{256} * 192);
  for (std::size_t y = 0; y < 192; ++y) {
    for (std::size_t x = 0; x < 256; ++x) {
      const std::size_t row = ((y % 64 / 8) * 32 + x / 8) * 8 + y % 8;
      const bool set = (tiles.uPatterns[row] >> (x % 8) & 1u) != 0;
      shown[y * 256 + x] = set ? tiles.uColours[row] & 0x0F : tiles.uColours[row] >> 4;
    }
  }
  return shown;
}

struct Tables {
  Bytes patterns;
  Bytes colours;
  Bytes numbers;
  Bytes frames;
};

// A frame at its place on the screen.
struct Placed {
  int frame = 0;
  int x = 0;
  int y = 0;
};

class SpritesMsxTest : public FileTest {
protected:
  static void NeedEmulator() {
    if (!std::string(ZANDREL_EMULATOR_MISSING).empty()) {
      GTEST_SKIP() << ZANDREL_EMULATOR_MISSING;
    }
    SKIP_OR_FAIL_WHERE_MISSING(MissingEmulator());
  }

  Tables Made(const SampleSheet& sheet) {
    std::vector<std::uint8_t> png;
    PngFault fault;
    EXPECT_EQ(EncodePng(sheet.picture, png, fault), PngResult::Done);
    WriteBytes(Path("sheet.png"), png);
    RunOptions run;
    run.executable = ZANDREL_SPRITES_EXE;
    const RunOutcome outcome =
        RunZandrel({"--size", std::to_string(sheet.size), Path("sheet.png"), Path("s.c")}, run);
    // A sheet of no visible pixel has no tables to load, and is refused them; its frames take
    // no layer, from sprite 0.
    if (std::all_of(sheet.picture.uRows.begin(), sheet.picture.uRows.end(),
                    [](std::uint8_t uByte) { return uByte == 0; })) {
      EXPECT_EQ(outcome.status, 1);
      const std::size_t frames = static_cast<std::size_t>(sheet.picture.width / sheet.size) *
                                 static_cast<std::size_t>(sheet.picture.height / sheet.size);
      return {{}, {}, {}, Bytes(2 * frames, 0)};
    }
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const Bytes c = ReadBytes(Path("s.c"));
    const std::string text(c.begin(), c.end());
    return {ArrayOf(text, "s_sprite_patterns"), ArrayOf(text, "s_sprite_colours"),
            ArrayOf(text, "s_sprite_pattern"), ArrayOf(text, "s_frames")};
  }

  // Shows the frames `placed` over the tiles and compares every pixel.
  void Compare(const SampleSheet& sheet, const Tables& tables, const std::vector<Placed>& placed,
               const Bytes& sc4, const TileSet& tiles) {
    Bytes image = ReadBytes(Path("TILES.SC4"));
    ASSERT_LE(tables.patterns.size(), std::size_t{2048});
    std::copy(tables.patterns.begin(), tables.patterns.end(), image.begin() + kVram + kSpritePatternsAt);
    std::size_t attribute = 0;
    std::vector<int> expected = TilesShown(tiles);
    for (const Placed& frame : placed) {
      const std::size_t first = tables.frames[2 * static_cast<std::size_t>(frame.frame)];
      const std::size_t layers = tables.frames[2 * static_cast<std::size_t>(frame.frame) + 1];
      for (std::size_t sprite = first; sprite < first + layers; ++sprite, ++attribute) {
        std::uint8_t* entry = &image[kVram + kAttributesAt + 4 * attribute];
        entry[0] = static_cast<std::uint8_t>(frame.y - 1); // shown from the line below Y
        entry[1] = static_cast<std::uint8_t>(frame.x);
        entry[2] = tables.numbers[sprite];
        entry[3] = 0;
        std::copy_n(tables.colours.begin() + static_cast<std::ptrdiff_t>(16 * sprite), 16,
                    image.begin() + static_cast<std::ptrdiff_t>(kVram + kSpriteColoursAt + 16 * attribute));
      }
      for (int y = 0; y < sheet.size; ++y) {
        for (int x = 0; x < sheet.size; ++x) {
          const int across = sheet.picture.width / sheet.size;
          const int drawn = IndexAt(sheet.picture, frame.frame % across * sheet.size + x,
                                    frame.frame / across * sheet.size + y);
          if (drawn != 0) {
            expected[static_cast<std::size_t>(frame.y + y) * 256 + static_cast<std::size_t>(frame.x + x)] =
                drawn;
          }
        }
      }
    }
    ASSERT_LE(attribute, std::size_t{kAttributes});
    if (attribute < kAttributes) {
      image[kVram + kAttributesAt + 4 * attribute] = kNoMoreSprites;
    }
    WriteBytes(Path("SHOW.SC4"), image);
    std::vector<std::string> environment;
    if (sheet.size == 16) {
      environment.emplace_back("ZANDREL_SPRITES_16=1");
    }
    const std::vector<int> shown = ShownOnMsx(Path("SHOW.SC4"), sc4, dir_, environment);
    ASSERT_EQ(shown.size(), expected.size());
    int differ = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != expected[i] && differ++ < 5) {
        ADD_FAILURE() << "pixel (" << i % 256 << ", " << i / 256 << ") shows " << shown[i] << ", the sheet "
                      << expected[i];
      }
    }
    EXPECT_EQ(differ, 0) << "pixels differ";
  }
};

TEST_F(SpritesMsxTest, ShowsEveryFrameOfTheSampleSheetsAsDrawnOverTheTiles) {
  NeedEmulator();
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  // The tiles behind, in the sheets' palette, so that each colour of a shot names one index.
  Bytes sc4 = ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  SetPalette(sc4, SampleSpriteSheets()[0].picture);
  WriteBytes(Path("in.sc4"), sc4);
  TileSet tiles{};
  ASSERT_TRUE(TileSetOfBytes(sc4.data(), sc4.size(), tiles));
  RunOptions exportRun;
  exportRun.executable = ZANDREL_EXPORT_EXE;
  ASSERT_EQ(RunZandrel({"--format", "bload", Path("in.sc4"), Path("TILES.SC4")}, exportRun).status, 0);
  for (const SampleSheet& sheet : SampleSpriteSheets()) {
    SCOPED_TRACE(sheet.name);
    const Tables tables = Made(sheet);
    ASSERT_FALSE(tables.frames.empty());
    const int frameCount = static_cast<int>(tables.frames.size() / 2);
    // Frames along bands of the screen, each band of at most 8 sprites, each screen of 32.
    std::vector<Placed> placed;
    int sprites = 0;
    int onBand = 0;
    int x = 4;
    int y = 2;
    for (int frame = 0; frame < frameCount; ++frame) {
      const int layers = tables.frames[2 * static_cast<std::size_t>(frame) + 1];
      if (onBand + layers > kSpritesOnALine) {
        onBand = 0;
        x = 4;
        y += sheet.size + 3;
      }
      if (sprites + layers > kAttributes || y + sheet.size > 192) {
        Compare(sheet, tables, placed, sc4, tiles);
        placed.clear();
        sprites = 0;
        onBand = 0;
        x = 4;
        y = 2;
      }
      placed.push_back({frame, x, y});
      sprites += layers;
      onBand += layers;
      x += sheet.size + 4;
    }
    Compare(sheet, tables, placed, sc4, tiles);
  }
}

// The section of doc/sprites.md that starts with `heading`: the files it shows whole (the
// indented block after a line `NAME`:) and its commands (the other indented lines that start
// with a program's name), as .ci/doc-commands takes them.
struct PageSection {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> commands;
};

PageSection SectionOfSpritesMd(const std::string& heading) {
  const Bytes page = ReadBytes(ZANDREL_SOURCE_DIR "/doc/sprites.md");
  std::istringstream lines(std::string(page.begin(), page.end()));
  const std::regex command("^(zandrel-[a-z]+|sdcc|sdasz80|sdldz80|makebin|pasmo|z80asm|dd)( .*)?$");
  PageSection section;
  std::string line;
  bool in = false;
  std::string file;
  while (std::getline(lines, line)) {
    if (line.rfind("## ", 0) == 0) {
      in = line == heading;
      continue;
    }
    if (!in) {
      continue;
    }
    if (line.size() > 3 && line.front() == '`' && line.substr(line.size() - 2) == "`:") {
      section.files.emplace_back(line.substr(1, line.size() - 3), "");
      file = "open";
    } else if (!file.empty() && line.empty()) {
      section.files.back().second += "\n";
    } else if (!file.empty() && line.rfind("    ", 0) == 0) {
      section.files.back().second += line.substr(4) + "\n";
    } else {
      file.clear();
      if (line.rfind("    ", 0) == 0 && std::regex_match(line.substr(4), command)) {
        section.commands.push_back(line.substr(4));
      }
    }
  }
  return section;
}

// The cartridge's pages as it holds them after its code: a count of frames, then frame, X and Y
// each; a count of 0 ends them.
std::vector<std::vector<Placed>> CartridgePages(const Bytes& rom) {
  std::vector<std::vector<Placed>> pages;
  std::size_t at = kSpriteCartridgeCodeSize + 13;
  while (at < rom.size() && rom[at] != 0) {
    std::vector<Placed> page;
    const std::size_t count = rom[at++];
    for (std::size_t i = 0; i < count && at + 2 < rom.size(); ++i, at += 3) {
      page.push_back({rom[at], rom[at + 1], rom[at + 2]});
    }
    pages.push_back(page);
  }
  return pages;
}

// An example sheet as zandrel-sprites reads it (`palette` from a tile set where given), drawn
// again as a palette picture of those indices, its palette at the MSX2's levels.
SampleSheet ExampleSheet(const std::string& file, int size, const std::string& tileSet) {
  const Bytes png = ReadBytes(std::string(ZANDREL_EXAMPLES "/") + file);
  DecodedImage image;
  PngFault pngFault;
  EXPECT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, image, pngFault), PngResult::Done);
  std::optional<std::array<Levels, kPaletteColours>> palette;
  if (!tileSet.empty()) {
    const Bytes sc4 = ReadBytes(std::string(ZANDREL_EXAMPLES "/") + tileSet);
    palette.emplace();
    for (int i = 0; i < kPaletteColours; ++i) {
      (*palette)[static_cast<std::size_t>(i)] =
          PackLevels(sc4[2 * static_cast<std::size_t>(i)] >> 4u, sc4[2 * static_cast<std::size_t>(i) + 1],
                     sc4[2 * static_cast<std::size_t>(i)]);
    }
  }
  SpriteSheet sheet;
  SheetFault sheetFault;
  EXPECT_EQ(ReadSpriteSheet(image, size, {palette, std::nullopt}, sheet, sheetFault), SheetResult::Read);
  SampleSheet drawn{file, size, {}};
  drawn.picture.width = image.width;
  drawn.picture.height = image.height;
  drawn.picture.uRows.assign(
      static_cast<std::size_t>(image.height) * static_cast<std::size_t>((image.width + 1) / 2), 0);
  for (std::size_t i = 0; i < sheet.palette.size(); ++i) {
    drawn.picture.palette[i] = DrawnColour(sheet.palette[i]);
  }
  const int across = image.width / size;
  for (int frame = 0; frame < sheet.frameCount; ++frame) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int px = frame % across * size + x;
        const int py = frame / across * size + y;
        std::uint8_t& uByte =
            drawn.picture
                .uRows[static_cast<std::size_t>(py) * static_cast<std::size_t>((image.width + 1) / 2) +
                       static_cast<std::size_t>(px / 2)];
        const int index = FrameLine(sheet, frame, y)[x];
        uByte = px % 2 == 0 ? static_cast<std::uint8_t>((uByte & 0x0F) | index << 4)
                            : static_cast<std::uint8_t>((uByte & 0xF0) | index);
      }
    }
  }
  return drawn;
}

// The sample sheets, the examples' hero (in the bricks' palette, whose entries 0 and 1 are
// both black) and bullets, one of 16 frames of several layers, which takes pages, and one of 256 empty
// frames.
TEST_F(SpritesMsxTest, ACartridgeShowsEveryFrameOfASheetPageAfterPage) {
  NeedEmulator();
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  std::vector<SampleSheet> sheets = SampleSpriteSheets();
  sheets.push_back(ExampleSheet("hero.png", 16, "bricks.sc4"));
  sheets.push_back(ExampleSheet("bullets.png", 8, ""));
  sheets.push_back({"sixteen frames", 16, RandomFewColourSheet(16, 5)});
  // 256 empty frames: no pattern, and more frames than a page counts.
  IndexedImage empty = SampleSpriteSheets()[2].picture;
  empty.width = 256 * 8;
  empty.height = 8;
  empty.uRows.assign(std::size_t{256} * 4 * 8, 0);
  sheets.push_back({"256 empty frames", 8, empty});
  bool paged = false;
  for (const SampleSheet& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    const Tables tables = Made(sheet);
    RunOptions run;
    run.executable = ZANDREL_SPRITES_EXE;
    const RunOutcome outcome =
        RunZandrel({"--size", std::to_string(sheet.size), Path("sheet.png"), Path("s.rom")}, run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Bytes rom = ReadBytes(Path("s.rom"));
    ASSERT_EQ(rom.size(), std::size_t{16384});
    const std::vector<std::vector<Placed>> pages = CartridgePages(rom);
    paged = paged || pages.size() > 1;
    // Every frame once, in order; no more sprites on a page than slots, nor on a line than 8.
    const int frameCount = static_cast<int>(tables.frames.size() / 2);
    int next = 0;
    std::vector<std::vector<int>> expected;
    for (const std::vector<Placed>& page : pages) {
      std::vector<int> screen(std::size_t{256} * 192, 0);
      std::vector<bool> drawn(screen.size(), false);
      std::array<int, 192> onLine{};
      int sprites = 0;
      for (const Placed& frame : page) {
        ASSERT_EQ(frame.frame, next++);
        ASSERT_LE(frame.x + sheet.size, 256);
        ASSERT_LE(frame.y + sheet.size, 192);
        const int layers = tables.frames[2 * static_cast<std::size_t>(frame.frame) + 1];
        sprites += layers;
        const int across = sheet.picture.width / sheet.size;
        for (int y = 0; y < sheet.size; ++y) {
          onLine[static_cast<std::size_t>(frame.y) + static_cast<std::size_t>(y)] += layers;
          for (int x = 0; x < sheet.size; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(frame.y + y) * 256 + static_cast<std::size_t>(frame.x + x);
            ASSERT_FALSE(drawn[at]) << "frames overlap at (" << frame.x + x << ", " << frame.y + y << ")";
            drawn[at] = true;
            screen[at] = IndexAt(sheet.picture, frame.frame % across * sheet.size + x,
                                 frame.frame / across * sheet.size + y);
          }
        }
      }
      EXPECT_LE(sprites, kAttributes);
      EXPECT_LE(*std::max_element(onLine.begin(), onLine.end()), kSpritesOnALine);
      expected.push_back(screen);
    }
    ASSERT_EQ(next, frameCount);
    Bytes sc4(32);
    SetPalette(sc4, sheet.picture);
    const std::vector<std::vector<int>> shown = ShownByCartridgePages(Path("s.rom"), sc4, dir_, pages.size());
    ASSERT_EQ(shown.size(), pages.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      ASSERT_EQ(shown[page].size(), expected[page].size());
      int differ = 0;
      for (std::size_t i = 0; i < shown[page].size(); ++i) {
        if (shown[page][i] != expected[page][i] && differ++ < 5) {
          ADD_FAILURE() << "pixel (" << i % 256 << ", " << i / 256 << ") shows " << shown[page][i]
                        << ", the sheet " << expected[page][i];
        }
      }
      EXPECT_EQ(differ, 0) << "pixels differ";
    }
  }
  EXPECT_TRUE(paged) << "no sheet took more than one page";
}

// The loaders of doc/sprites.md, for assembler and for C, built by the page's own commands as
// they stand there: the hero's frames 0 and 11 over the bricks' tiles.
TEST_F(SpritesMsxTest, ShowsTheHeroThroughTheLoadersOfSpritesMd) {
  NeedEmulator();
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  RunOptions shell;
  shell.executable = "/bin/bash";
  const std::string programs = std::filesystem::path(ZANDREL_SPRITES_EXE).parent_path().string();
  const char* path = std::getenv("PATH");
  shell.environment = {"PATH=" + programs + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
  SKIP_OR_FAIL_WHERE_MISSING(
      RunZandrel({"-c", "command -v pasmo sdcc sdasz80 sdldz80 makebin"}, shell).status != 0
          ? "pasmo or sdcc is missing (scripts/setup tests installs them)"
          : "");
  std::filesystem::copy(ZANDREL_EXAMPLES, Path("examples"), std::filesystem::copy_options::recursive);
  const PageSection section = SectionOfSpritesMd("## On the MSX");
  ASSERT_FALSE(section.commands.empty());
  for (const auto& [name, text] : section.files) {
    WriteBytes(Path(name), Bytes(text.begin(), text.end()));
  }
  for (const std::string& command : section.commands) {
    const RunOutcome run = RunZandrel({"-c", "cd '" + dir_ + "' && " + command}, shell);
    ASSERT_EQ(run.status, 0) << command << "\n" << run.out << run.err;
  }
  // What the loaders show: the tiles, and the frames where the sheet has a pixel.
  const Bytes bricks = ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  TileSet tiles{};
  ASSERT_TRUE(TileSetOfBytes(bricks.data(), bricks.size(), tiles));
  std::array<Levels, kPaletteColours> palette{};
  for (int i = 0; i < kPaletteColours; ++i) {
    palette[static_cast<std::size_t>(i)] = LevelsOfEntry(tiles.uPalette, i);
  }
  const Bytes png = ReadBytes(ZANDREL_EXAMPLES "/hero.png");
  DecodedImage image;
  PngFault pngFault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), 4096, 4096, image, pngFault), PngResult::Done);
  SpriteSheet sheet;
  SheetFault sheetFault;
  ASSERT_EQ(ReadSpriteSheet(image, 16, {palette, std::nullopt}, sheet, sheetFault), SheetResult::Read);
  std::vector<int> expected = TilesShown(tiles);
  for (const Placed& frame : {Placed{0, 80, 88}, Placed{11, 112, 88}}) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int drawn = FrameLine(sheet, frame.frame, y)[x];
        if (drawn != 0) {
          expected[static_cast<std::size_t>(frame.y + y) * 256 + static_cast<std::size_t>(frame.x + x)] =
              drawn;
        }
      }
    }
  }
  for (const char* rom : {"hero.rom", "hero_c.rom"}) {
    SCOPED_TRACE(rom);
    const std::vector<int> shown = ShownByCartridge(Path(rom), bricks, dir_);
    ASSERT_EQ(shown.size(), expected.size());
    int differ = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != expected[i] && differ++ < 5) {
        ADD_FAILURE() << "pixel (" << i % 256 << ", " << i / 256 << ") shows " << shown[i] << ", not "
                      << expected[i];
      }
    }
    EXPECT_EQ(differ, 0) << "pixels differ";
  }
}

} // namespace
