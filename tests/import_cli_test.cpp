// zandrel-import, run as users run it, beside zandrel and zandrel-preview.

#include <filesystem>
#include <functional>
#include <random>

#include "import_pictures.h"
#include "png/png_codec.h"
#include "png_decoder.h"
#include "png_fixtures.h"
#include "posix_host.h"
#include "run_zandrel.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kUsage =
    "usage: zandrel-import [--base FILE] [--palette FILE|auto] [--fit] [--show-clashes "
    "PICTURE.png] [--order O] INPUT OUTPUT" +
    kNewline;

// Lines as the program prints them: each "\n" of `text` as the system ends a line.
std::string Lines(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    lines += c == '\n' ? kNewline : std::string(1, c);
  }
  return lines;
}

RunOutcome RunProgram(const char* executable, const std::vector<std::string>& args, RunOptions options = {}) {
  options.executable = executable;
  return RunZandrel(args, options);
}

RunOutcome RunImport(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return RunProgram(ZANDREL_IMPORT_EXE, args, options);
}

void ExpectSuccess(const RunOutcome& run) {
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// As ExpectSuccess, for a picture read by its colours without a palette given: where they are
// not all the MSX2's, the one line that says the palette is the picture's own.
void ExpectSuccessOnItsColours(const RunOutcome& run) {
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);
  if (!run.err.empty()) {
    EXPECT_NE(run.err.find(": the picture's colours are not all the MSX2's, so the palette is its own: "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

// A picture of `width` x `height` from the tests' own PNG writer: RGBA, or with `palette`
// (red, green, blue each) one index a pixel, and a tRNS chunk of `alphas` where it has any.
// `sample` gives each pixel's channels or index.
Bytes PngOf(int width, int height, const SampleAt& sample, const std::vector<unsigned>& palette = {},
            const PngBytes& alphas = {}) {
  const PngLayout layout{width, height, 8, palette.empty() ? kRgbAlpha : kPalette, false};
  std::vector<PngChunk> chunks = {HeaderChunk(layout)};
  if (!palette.empty()) {
    PngBytes entries;
    for (const unsigned colour : palette) {
      entries.insert(entries.end(),
                     {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                      static_cast<std::uint8_t>(colour)});
    }
    chunks.push_back({"PLTE", entries});
  }
  if (!alphas.empty()) {
    chunks.push_back({"tRNS", alphas});
  }
  chunks.push_back({"IDAT", ZlibStored(Scanlines(layout, sample))});
  chunks.push_back({"IEND", {}});
  return PngFile(chunks);
}

using Pixel = std::vector<unsigned>;
const Pixel kNone = {0, 0, 0, 0};

// An RGBA picture, transparent but where `pixels` says.
Bytes RgbaPng(int width, int height, const std::function<Pixel(int x, int y)>& pixels) {
  return PngOf(width, height, [&](int x, int y) { return pixels(x, y); });
}

Bytes Encoded(const DecodedImage& image) {
  Bytes png = EncodedPng(image);
  EXPECT_FALSE(png.empty());
  return png;
}

DecodedImage Decoded(const Bytes& png) {
  DecodedImage image;
  PngFault fault;
  EXPECT_EQ(DecodePng(png.data(), png.size(), 2048, 2048, image, fault), PngResult::Done) << fault.reason;
  return image;
}

// The same pixels in the other kind of picture: RGBA for a palette picture, and for an RGBA
// one the palette picture of `tiles` at `scale`.
DecodedImage OtherKind(const DecodedImage& image, const TileSet& tiles, int scale) {
  if (!image.indexed) {
    return IndexedPictureOf(tiles, scale);
  }
  DecodedImage rgba;
  rgba.width = image.width;
  rgba.height = image.height;
  for (const std::uint8_t uIndex : image.uPixels) {
    const Rgba& colour = image.palette.at(uIndex);
    rgba.uPixels.insert(rgba.uPixels.end(), {colour.red, colour.green, colour.blue, colour.alpha});
  }
  return rgba;
}

TileSet TileSetOf(const Bytes& sc4) {
  TileSet tiles{};
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    tiles.uPalette[i] = sc4[i];
  }
  // TVK order: the leftmost pixel in bit 0, the set colour in the low nibble.
  for (std::size_t i = 0; i < kPatternsSize; ++i) {
    std::uint8_t uMirrored = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      uMirrored =
          static_cast<std::uint8_t>(uMirrored | (((sc4[kSc4PatternsAt + i] >> bit) & 1u) << (7 - bit)));
    }
    tiles.uPatterns[i] = uMirrored;
    const std::uint8_t uColour = sc4[kSc4ColoursAt + i];
    tiles.uColours[i] = static_cast<std::uint8_t>((uColour >> 4) | (uColour << 4));
  }
  return tiles;
}

Bytes RandomSc4(unsigned seed) {
  std::mt19937 random(seed);
  Bytes sc4(kSc4Size);
  for (std::uint8_t& uByte : sc4) {
    uByte = static_cast<std::uint8_t>(random());
  }
  return sc4;
}

class ImportCliTest : public FileTest {
protected:
  // Runs with out.sc4 holding old bytes and new.tvk absent (or the outputs named), and expects
  // `err` and status 1 each time, and both outputs as they were.
  void ExpectRefusal(const std::vector<std::string>& args, const std::string& err,
                     const RunOptions& options = {}, const std::string& old = "out.sc4",
                     const std::string& fresh = "new.tvk") {
    WriteBytes(Path(old), old_);
    for (const std::string& output : {old, fresh}) {
      std::vector<std::string> all = args;
      all.push_back(Path(output));
      const RunOutcome run = RunImport(all, options);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, err);
      EXPECT_EQ(run.status, 1);
    }
    EXPECT_EQ(ReadBytes(Path(old)), old_);
    EXPECT_FALSE(fs::exists(Path(fresh)));
  }

  // zandrel-preview's picture of the SC4 file `sc4` at `scale`, as the file `png`.
  void Preview(const std::string& sc4, int scale, const std::string& png) const {
    ExpectSuccess(RunProgram(ZANDREL_PREVIEW_EXE, {"--scale", std::to_string(scale), Path(sc4), Path(png)}));
  }

  // The pixels of two pictures, read by stb_image, are the same, or with `asShown` look the
  // same: a transparent pixel is then the same whatever its RGB.
  void ExpectSamePixels(const std::string& made, const std::string& expected, bool asShown = false) const {
    const DecodedPng one = DecodeWithStb(ReadBytes(Path(made)));
    const DecodedPng other = DecodeWithStb(ReadBytes(Path(expected)));
    ASSERT_NE(other.width, 0);
    EXPECT_EQ(one.width, other.width);
    EXPECT_EQ(one.height, other.height);
    const auto shown = [asShown](std::vector<std::uint8_t> rgba) {
      for (std::size_t at = 0; asShown && at < rgba.size(); at += 4) {
        if (rgba[at + 3] == 0) {
          std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(at), 3, 0);
        }
      }
      return rgba;
    };
    EXPECT_TRUE(shown(one.rgba) == shown(other.rgba)) << made << " and " << expected << " differ";
  }
};

// The one bad input of each kind, with what the program says of it.
struct BadInput {
  std::string what;
  std::function<void(const std::string& dir)> make; // makes in.png and the other files named
  std::vector<std::string> args;                    // before OUTPUT, with paths in the test's directory
  std::string err;                                  // "%" stands for the directory
  bool memoryLimit = false;
};

#ifdef _WIN32
constexpr bool kPosix = false;
#else
constexpr bool kPosix = true;
#endif

// libpng and the Windows Imaging Component each have their words for a damaged stream; wine's
// Imaging Component takes the picture for one of no format it knows.
const std::string kBadStream =
    kPosix ? "its pixels are damaged (IDAT: invalid block type)" : "its pixels are damaged";

const std::string kSizeCannotBeMeasured =
    kDirectoriesOpen ? "its size cannot be measured (Is a directory); an SC4 file "
                       "has exactly 4128 bytes, a TVK file 4392 and a screen-4 BLOAD image 16391"
                     : "Permission denied";

// Each index of a 128 x 8 palette picture of `entries` entries: `index` at (3, 0), 0 elsewhere.
Bytes PalettePng(unsigned index, std::size_t entries) {
  return PngOf(
      128, 8, [index](int x, int y) { return Pixel{x == 3 && y == 0 ? index : 0u}; },
      std::vector<unsigned>(entries, 0x204060u));
}

const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};

std::vector<BadInput> BadInputs() {
  const auto file = [](const Bytes& bytes) {
    return [bytes](const std::string& dir) { WriteBytes(dir + "/in.png", bytes); };
  };
  const Bytes good = RgbaPng(128, 8, [](int, int) { return kNone; });
  const std::size_t pixelsAt = 8 + 25 + 8; // signature, IHDR, IDAT's length and type
  const std::string fitOrShow =
      "--fit takes the closest, --show-clashes PICTURE.png draws the rows that hold it";
  const std::string noSheet = "; a screen or a map, which is no sheet of 16 x 16 tiles, goes to zandrel-map";
  return {
      {"a missing file", [](const std::string&) {}, {"%/in.png"}, "%/in.png: No such file or directory"},
      {"a directory",
       [](const std::string& dir) { fs::create_directory(dir + "/in.png"); },
       {"%/in.png"},
       "%/in.png: " + kSizeCannotBeMeasured},
      {"a file neither picture nor tile set",
       file(Bytes(812, 'x')),
       {"%/in.png"},
       "%/in.png: 812 bytes and no PNG signature; an SC4 file has exactly 4128, a TVK file 4392 and a "
       "screen-4 BLOAD image 16391"},
      {"an empty file",
       file({}),
       {"%/in.png"},
       "%/in.png: 0 bytes and no PNG signature; an SC4 file has exactly 4128, a TVK file 4392 and a screen-4 "
       "BLOAD image 16391"},
      {"a TVK file's size without its header",
       file(Bytes(4392, 0)),
       {"%/in.png"},
       "%/in.png: 4392 bytes but no TVK header"},
      {"a file too large to be read",
       [](const std::string& dir) { WriteSparseFile(dir + "/in.png", (std::uint64_t{64} << 20) + 1); },
       {"%/in.png"},
       "%/in.png: 67108865 bytes; a picture may have at most 67108864 (64 MiB), an SC4 file has exactly "
       "4128, a TVK file 4392 and a screen-4 BLOAD image 16391"},
      {"a truncated PNG", file(Cut(good, pixelsAt + 100)), {"%/in.png"}, "%/in.png: the file ended early"},
      {"a bad CRC",
       file(Flipped(good, pixelsAt + 10)),
       {"%/in.png"},
       "%/in.png: its IDAT chunk is damaged (its CRC is wrong)"},
      {"a bad zlib stream",
       file(BadStreamFile({128, 8, 8, kRgbAlpha, false})),
       {"%/in.png"},
       "%/in.png: " + kBadStream},
      {"a PNG declaring 100,000 x 100,000",
       file(HugeFile(100000, 100000)),
       {"%/in.png"},
       "%/in.png: the picture is 100000 x 100000 pixels, more than the 2048 x 2048 allowed",
       true},
      {"a width of no scale",
       file(RgbaPng(100, 8, [](int, int) { return kNone; })),
       {"%/in.png"},
       "%/in.png: the picture is 100 x 8 pixels; a tile set's picture is 128 x s wide, s from 1 to 16" +
           noSheet},
      {"a height of no tile rows",
       file(RgbaPng(256, 20, [](int, int) { return kNone; })),
       {"%/in.png"},
       "%/in.png: the picture is 256 x 20 pixels; at 256 wide it is 16 to 256 high, in steps of 16" +
           noSheet},
      {"a JPEG picture",
       file({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00}),
       {"%/in.png"},
       "%/in.png: a JPEG picture; only PNG pictures are read"},
      {"a GIF picture",
       file({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}),
       {"%/in.png"},
       "%/in.png: a GIF picture; only PNG pictures are read"},
      {"a BMP picture",
       file({'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}),
       {"%/in.png"},
       "%/in.png: a BMP picture; only PNG pictures are read"},
      {"a file that starts as a BMP file but is none",
       file({'B', 'M', 'W', ' ', 's', 'c', 'r', 'e', 'e', 'n', ' ', '4', '\n', '\n'}),
       {"%/in.png"},
       "%/in.png: 14 bytes and no PNG signature; an SC4 file has exactly 4128, a TVK file 4392 and a "
       "screen-4 BLOAD image 16391"},
      {"a square of two colours",
       file(RgbaPng(256, 16, [](int x, int y) { return x == 3 && y == 1 ? kRed : kNone; })),
       {"%/in.png"},
       "%/in.png: pixel (3, 1) differs from pixel (2, 0), but at 256 wide the picture is at scale 2, each 2 "
       "x 2 "
       "square one pixel of a tile; edit whole squares" +
           noSheet},
      {"a square of two colours in a sheet of tiles",
       file(RgbaPng(256, 256, [](int x, int y) { return x == 3 && y == 1 ? kRed : kNone; })),
       {"%/in.png"},
       "%/in.png: pixel (3, 1) differs from pixel (2, 0), but at 256 wide the picture is at scale 2, each 2 "
       "x 2 square one pixel of a tile; edit whole squares"},
      {"partial alpha",
       file(RgbaPng(128, 8,
                    [](int x, int y) {
                      return Pixel{9, 9, 9, x == 0 && y == 2 ? 128u : 255u};
                    })),
       {"%/in.png"},
       "%/in.png: pixel (0, 2) has alpha 128; only 0 (transparent) and 255 (opaque) are taken, or with --fit "
       "below "
       "128 as transparent and the rest as opaque"},
      {"16 colours",
       file(RgbaPng(128, 8,
                    [](int x, int) {
                      const auto level = static_cast<unsigned>(x % 16);
                      return Pixel{36 * (level % 8), 36 * (level / 8), 200, 255};
                    })),
       {"%/in.png"},
       "%/in.png: the picture has 16 colours at the MSX2's levels (each channel taken as one of 8), and "
       "pixel "
       "(0, 0) in tile 0 (column 0, row 0) is the first of one the MSX2 default palette lacks, #0000C8; "
       "without --base or --palette it may have at most 15, or only those of the MSX2 default palette (--fit "
       "takes the closest of these, --palette auto chooses 15, --show-clashes PICTURE.png draws the rows of "
       "the others)"},
      {"an index past the palette",
       file(PalettePng(5, 3)),
       {"%/in.png"},
       "%/in.png: pixel (3, 0) has index 5, but the picture's palette has 3 entries"},
      {"an off-palette colour",
       [file, good](const std::string& dir) {
         file(RgbaPng(128, 8, [](int x, int) { return x == 5 ? Pixel{255, 128, 0, 255} : kNone; }))(dir);
         WriteBytes(dir + "/base.sc4", ReadBytes(ZANDREL_EXAMPLES "/font.sc4"));
       },
       {"--base", "%/base.sc4", "%/in.png"},
       "%/in.png: pixel (5, 0) in tile 0 (column 0, row 0) has the colour #FF8000, which is not in the "
       "palette; " +
           fitOrShow},
      {"a clash",
       file(RgbaPng(256, 32,
                    [](int x, int y) {
                      const Pixel row[] = {kRed, kGreen, kBlue};
                      return y / 2 == 11 && x / 2 >= 8 && x / 2 < 11 ? row[x / 2 - 8] : kNone;
                    })),
       {"%/in.png"},
       "%/in.png: tile 17 (column 1, row 1), line 3 from pixel (16, 22) holds indices 0, 1, 2 and 3\n"
       "zandrel-import: %/in.png: 1 tile row holds more than two indices; --fit picks the closest two, "
       "--show-clashes PICTURE.png draws them"},
      {"a --base that is no tile set",
       [file, good](const std::string& dir) {
         file(good)(dir);
         WriteBytes(dir + "/base.sc4", Bytes(812, 'x'));
       },
       {"--base", "%/base.sc4", "%/in.png"},
       "%/base.sc4: 812 bytes; an SC4 file has exactly 4128, a TVK file 4392 and a screen-4 BLOAD image "
       "16391"},
      {"a --base that is a picture",
       [file, good](const std::string& dir) {
         file(good)(dir);
         WriteBytes(dir + "/base.png", good);
       },
       {"--base", "%/base.png", "%/in.png"},
       "%/base.png: a PNG picture; --base takes a tile set, an SC4 or a TVK file"},
      {"a --base that is a picture of an SC4 file's size",
       [file, good](const std::string& dir) {
         file(good)(dir);
         Bytes sized = good;
         sized.resize(kSc4Size, 0);
         WriteBytes(dir + "/base.png", sized);
       },
       {"--base", "%/base.png", "%/in.png"},
       "%/base.png: a PNG picture; --base takes a tile set, an SC4 or a TVK file"},
      {"a --palette that is a JPEG picture",
       [file, good](const std::string& dir) {
         file(good)(dir);
         Bytes jpeg(20000, 0x55);
         jpeg[0] = 0xFF;
         jpeg[1] = 0xD8;
         jpeg[2] = 0xFF;
         WriteBytes(dir + "/palette.jpg", jpeg);
       },
       {"--palette", "%/palette.jpg", "%/in.png"},
       "%/palette.jpg: a JPEG picture; --palette takes a tile set, an SC4 or a TVK file"},
      {"a --palette that cannot be read",
       file(good),
       {"--palette", "%/none.sc4", "%/in.png"},
       "%/none.sc4: No such file or directory"},
  };
}

std::string WithDirectory(const std::string& text, const std::string& dir) {
  std::string result;
  for (const char c : text) {
    result += c == '%' ? dir : std::string(1, c);
  }
  return result;
}

TEST_F(ImportCliTest, RefusesEveryBadInputWithItsReasonAndWritesNothing) {
  for (const BadInput& bad : BadInputs()) {
    SCOPED_TRACE(bad.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    bad.make(dir_);
    std::vector<std::string> args;
    for (const std::string& arg : bad.args) {
      args.push_back(WithDirectory(arg, dir_));
    }
    RunOptions options;
#if !defined(_WIN32) && !defined(ZANDREL_SANITIZED)
    // As ulimit -v sets it: far less than the pixels would take, far more than the program needs.
    options.addressSpaceLimit = bad.memoryLimit ? 256LL << 20 : -1;
#endif
    ExpectRefusal(args, Lines("zandrel-import: " + WithDirectory(bad.err, dir_) + "\n"), options);
    ExpectRefusal(args, Lines("zandrel-import: " + WithDirectory(bad.err, dir_) + "\n"), options, "out.tvk",
                  "new.sc4");
  }
}

TEST_F(ImportCliTest, RefusesAnOutputOfAnyOtherEndingAsAUsageError) {
  WriteBytes(Path("in.png"), RgbaPng(128, 8, [](int, int) { return kNone; }));
  for (const char* ending : {".png", ".sc5", ".sc4.png", "sc4", ""}) {
    SCOPED_TRACE(ending);
    const std::string out = Path(std::string("out") + ending);
    WriteBytes(out, old_);
    const RunOutcome run = RunImport({Path("in.png"), out});
    EXPECT_EQ(run.err,
              "zandrel-import: OUTPUT must end in .sc4 or .tvk, not '" + out + "'" + kNewline + kUsage);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(out), old_);
  }
}

// The round trips, for each tile set and scale, through the preview's own picture and through
// the other kind (RGBA or palette) made of it.
using RoundTrip = std::tuple<std::string, int, bool>;
class ImportRoundTripTest : public ImportCliTest, public ::testing::WithParamInterface<RoundTrip> {};

Bytes TileSetNamed(const std::string& name) {
  if (name == "random 1") {
    return RandomSc4(1);
  }
  if (name == "random 2") {
    return RandomSc4(2);
  }
  return ReadBytes(std::string(ZANDREL_EXAMPLES "/") + name + ".sc4");
}

TEST_P(ImportRoundTripTest, GivesBackTheTileSetAPictureWasDrawnFrom) {
  const auto& [name, scale, otherKind] = GetParam();
  const Bytes sc4 = TileSetNamed(name);
  WriteBytes(Path("x.sc4"), sc4);
  ASSERT_EQ(RunZandrel({Path("x.sc4"), Path("x.tvk")}).status, 0);
  const Bytes tvk = ReadBytes(Path("x.tvk"));
  Preview("x.sc4", scale, "p.png");
  const char* picture = "p.png";
  if (otherKind) {
    picture = "other.png";
    WriteBytes(Path(picture), Encoded(OtherKind(Decoded(ReadBytes(Path("p.png"))), TileSetOf(sc4), scale)));
  }
  ExpectSuccess(RunImport({"--base", Path("x.sc4"), Path(picture), Path("y.sc4")}));
  EXPECT_EQ(ReadBytes(Path("y.sc4")), sc4);
  ExpectSuccess(RunImport({"--base", Path("x.sc4"), Path(picture), Path("y.tvk")}));
  EXPECT_EQ(ReadBytes(Path("y.tvk")), tvk);
  // Without the base, only the colours are sure to come back, and colour 0 only in the
  // preview's own picture, which keeps it in its palette.
  ExpectSuccessOnItsColours(RunImport({Path(picture), Path("z.sc4")}));
  Preview("z.sc4", scale, "z.png");
  ExpectSamePixels("z.png", "p.png", otherKind);
  if (!otherKind) {
    const Bytes z = ReadBytes(Path("z.sc4"));
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
      EXPECT_EQ(z[i], sc4[i] & (i % 2 == 0 ? 0x77 : 0x07)) << "palette byte " << i;
    }
  }
  // A tile set comes back exactly either way.
  ExpectSuccess(RunImport({Path("x.tvk"), Path("back.sc4")}));
  EXPECT_EQ(ReadBytes(Path("back.sc4")), sc4);
  ExpectSuccess(RunImport({Path("x.sc4"), Path("again.tvk")}));
  EXPECT_EQ(ReadBytes(Path("again.tvk")), tvk);
}

INSTANTIATE_TEST_SUITE_P(TileSetsAndScales, ImportRoundTripTest,
                         ::testing::Combine(::testing::Values("font", "bricks", "random 1", "random 2"),
                                            ::testing::Values(1, 3, 4, 16), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<RoundTrip>& test) {
                           std::string name = std::get<0>(test.param);
                           for (char& c : name) {
                             c = c == ' ' ? '_' : c;
                           }
                           return name + "_at_scale_" + std::to_string(std::get<1>(test.param)) +
                                  (std::get<2>(test.param) ? "_other_kind" : "_as_drawn");
                         });

// The palette picture `image` (of 16 entries) saved again by the tests' own writer, its
// indices `shift` up in a palette of `shift` + 16 entries, the others of a colour of no use;
// with a tRNS chunk that makes entry `shift` transparent, or none, which leaves it opaque.
Bytes ResavedPng(const DecodedImage& image, unsigned shift, bool transparency) {
  std::vector<unsigned> palette(shift + 16, 0x010203u);
  for (std::size_t i = 0; i < 16; ++i) {
    const Rgba& colour = image.palette.at(i);
    palette[shift + i] = unsigned{colour.red} << 16 | unsigned{colour.green} << 8 | colour.blue;
  }
  PngBytes alphas;
  if (transparency) {
    alphas.assign(shift + 1, 255);
    alphas[shift] = 0;
  }
  const auto width = static_cast<std::size_t>(image.width);
  return PngOf(
      image.width, image.height,
      [&image, width, shift](int x, int y) {
        return Pixel{image.uPixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] +
                     shift};
      },
      palette, alphas);
}

// An editor that saves a palette of 256 entries, the tiles' 16 at 100 to 115, changes
// nothing: the pixels are taken by their colours.
TEST_F(ImportCliTest, TakesAPaletteOfMoreThan16EntriesByItsColours) {
  for (const std::string name : {"font", "random 1"}) {
    SCOPED_TRACE(name);
    const Bytes sc4 = TileSetNamed(name);
    WriteBytes(Path("x.sc4"), sc4);
    Preview("x.sc4", 2, "p.png");
    WriteBytes(Path("wide.png"), ResavedPng(Decoded(ReadBytes(Path("p.png"))), 100, true));
    ExpectSuccess(RunImport({"--base", Path("x.sc4"), Path("wide.png"), Path("y.sc4")}));
    EXPECT_EQ(ReadBytes(Path("y.sc4")), sc4);
    ExpectSuccessOnItsColours(RunImport({Path("wide.png"), Path("z.sc4")}));
    Preview("z.sc4", 2, "z.png");
    ExpectSamePixels("z.png", "p.png", true);
  }
}

// The levels of palette entry `entry` of an SC4 file, as one number.
unsigned LevelsAt(const Bytes& sc4, std::size_t entry) {
  return (sc4[2 * entry] & 0x77u) << 4 | (sc4[2 * entry + 1] & 0x07u);
}

// A picture saved without tRNS has index 0 opaque. Where no other index has colour 0, those
// pixels stay transparent, and the run says how many there are.
TEST_F(ImportCliTest, TakesOpaqueIndexZeroAsTransparentWhereNoOtherIndexHasItsColour) {
  const Bytes sc4 = RandomSc4(1);
  for (std::size_t entry = 1; entry < 16; ++entry) {
    ASSERT_NE(LevelsAt(sc4, entry), LevelsAt(sc4, 0)) << "colour 0 is at entry " << entry << " too";
  }
  WriteBytes(Path("x.sc4"), sc4);
  Preview("x.sc4", 3, "p.png");
  const DecodedImage image = Decoded(ReadBytes(Path("p.png")));
  const auto zeros = std::count(image.uPixels.begin(), image.uPixels.end(), 0);
  ASSERT_GT(zeros, 0);
  WriteBytes(Path("opaque.png"), ResavedPng(image, 0, false));
  ExpectSuccess(RunImport({Path("p.png"), Path("y.sc4")}));
  const RunOutcome run = RunImport({Path("opaque.png"), Path("z.sc4")});
  EXPECT_EQ(run.err, Lines("zandrel-import: " + Path("opaque.png") + ": " + std::to_string(zeros) +
                           " pixels of index 0 are opaque but no index from 1 to 15 has that colour, so they "
                           "are taken as transparent, as index 0 always is\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(Path("z.sc4")), ReadBytes(Path("y.sc4")));
}

// The same for random tiles whose colours 0 and 1 are both black, as the MSX's are: index 0
// becomes index 1, opaque black, and the run names the rows that changed from the base, each
// of them only in transparency.
TEST_F(ImportCliTest, SaysWhichRowsChangedFromTheBaseAndThatOnlyTheirTransparencyDid) {
  Bytes tiles = RandomSc4(3);
  std::fill_n(tiles.begin(), 4, 0);
  WriteBytes(Path("tiles.sc4"), tiles);
  Preview("tiles.sc4", 1, "p.png");
  const DecodedImage image = Decoded(ReadBytes(Path("p.png")));
  WriteBytes(Path("opaque.png"), ResavedPng(image, 0, false));
  // Every tile row that shows index 0 anywhere.
  int rows = 0;
  std::vector<int> changed;
  for (int tile = 0; tile < 256; ++tile) {
    const int before = rows;
    for (int line = 0; line < 8; ++line) {
      const auto* row =
          image.uPixels.data() + static_cast<std::size_t>((tile / 16 * 8 + line) * 128 + tile % 16 * 8);
      rows += std::find(row, row + 8, 0) != row + 8 ? 1 : 0;
    }
    if (rows != before) {
      changed.push_back(tile);
    }
  }
  ASSERT_GT(changed.size(), 10u);
  std::string listed;
  for (std::size_t i = 0; i < 10; ++i) {
    listed += (i == 0 ? "" : ", ") + std::to_string(changed[i]);
  }
  const RunOutcome run = RunImport({"--base", Path("tiles.sc4"), Path("opaque.png"), Path("out.sc4")});
  EXPECT_EQ(run.err, Lines("zandrel-import: " + Path("opaque.png") + ": changed " + std::to_string(rows) +
                           " tile rows of the base (in tiles " + listed + " and " +
                           std::to_string(changed.size() - 10) + " more), " + std::to_string(rows) +
                           " only in transparency\n"));
  EXPECT_EQ(run.status, 0);
  // What the preview draws of it is the picture as saved: black where it was transparent.
  Preview("out.sc4", 1, "out.png");
  const DecodedPng drawn = DecodeWithStb(ReadBytes(Path("out.png")));
  const DecodedPng saved = DecodeWithStb(ReadBytes(Path("opaque.png")));
  EXPECT_TRUE(drawn.rgba == saved.rgba);
}

// The bytes of each pixel of a decoded picture: one index, or four channels.
std::size_t PixelBytes(const DecodedImage& image) { return image.indexed ? 1 : 4; }

// Paints cell `to` of a line of cells with the pixels of cell `from`.
void CopyCell(DecodedImage& image, int scale, int fromX, int toX, int cellY) {
  const std::size_t size = PixelBytes(image);
  for (int y = cellY * scale; y < (cellY + 1) * scale; ++y) {
    for (int dx = 0; dx < scale; ++dx) {
      const auto at = [&](int cellX) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                static_cast<std::size_t>(cellX * scale + dx)) *
               size;
      };
      std::copy_n(image.uPixels.begin() + static_cast<std::ptrdiff_t>(at(fromX)), size,
                  image.uPixels.begin() + static_cast<std::ptrdiff_t>(at(toX)));
    }
  }
}

bool SameCell(const DecodedImage& image, int scale, int oneX, int otherX, int cellY) {
  const std::size_t size = PixelBytes(image);
  const auto at = [&](int cellX) {
    return image.uPixels.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(cellY * scale) *
                                                                    static_cast<std::size_t>(image.width) +
                                                                static_cast<std::size_t>(cellX * scale)) *
                                                               size);
  };
  return std::equal(at(oneX), at(oneX) + static_cast<std::ptrdiff_t>(size), at(otherX));
}

// In the picture of the example font, a pixel of the letter A takes the colour of another of
// its row, in place, and the picture is brought back into the font with --base.
TEST_F(ImportCliTest, ChangesOnlyTheBytesOfAnEditedTile) {
  const Bytes font = ReadBytes(ZANDREL_EXAMPLES "/font.sc4");
  const int scale = 4;
  const int tile = 'A';
  const int left = tile % 16 * 8;
  const int top = tile / 16 * 8;
  WriteBytes(Path("font.sc4"), font);
  Preview("font.sc4", scale, "font.png");
  const Bytes preview = ReadBytes(Path("font.png"));
  for (const bool sameKind : {true, false}) {
    SCOPED_TRACE(sameKind ? "the preview's own kind of picture" : "the other kind");
    WriteBytes(Path("font.sc4"), font);
    DecodedImage image = Decoded(preview);
    if (!sameKind) {
      image = OtherKind(image, TileSetOf(font), scale);
    }
    int line = 0;
    while (line < 8 && SameCell(image, scale, left, left + 3, top + line)) {
      ++line;
    }
    ASSERT_LT(line, 8) << "a line of A whose pixels 0 and 3 differ";
    CopyCell(image, scale, left + 3, left, top + line);
    WriteBytes(Path("edited.png"), Encoded(image));
    const RunOutcome run = RunImport({"--base", Path("font.sc4"), Path("edited.png"), Path("font.sc4")});
    EXPECT_EQ(run.err, Lines("zandrel-import: " + Path("edited.png") +
                             ": changed 1 tile row of the base (in tile 65)\n"));
    EXPECT_EQ(run.status, 0);
    const Bytes edited = ReadBytes(Path("font.sc4"));
    ASSERT_EQ(edited.size(), font.size());
    const std::size_t row = static_cast<std::size_t>(tile) * 8;
    EXPECT_NE(edited[kSc4PatternsAt + row + static_cast<std::size_t>(line)],
              font[kSc4PatternsAt + row + static_cast<std::size_t>(line)]);
    for (std::size_t i = 0; i < font.size(); ++i) {
      const bool ofTheTile = (i >= kSc4PatternsAt + row && i < kSc4PatternsAt + row + 8) ||
                             (i >= kSc4ColoursAt + row && i < kSc4ColoursAt + row + 8);
      if (!ofTheTile) {
        EXPECT_EQ(edited[i], font[i]) << "byte " << i;
      }
    }
    // And on to Tavik, as README shows it.
    ASSERT_EQ(RunZandrel({Path("font.sc4"), Path("font.tvk")}).status, 0);
    Preview("font.sc4", scale, "again.png");
    const DecodedPng again = DecodeWithStb(ReadBytes(Path("again.png")));
    const DecodedPng wanted = DecodeWithStb(ReadBytes(Path("edited.png")));
    EXPECT_TRUE(again.rgba == wanted.rgba);
  }
}

// A picture of one clash: tile 1's line 2 holds red, green and blue, at scale 1.
Bytes ClashPng() {
  return RgbaPng(128, 16, [](int x, int y) {
    const Pixel row[] = {kRed, kGreen, kBlue, kRed, kRed, kRed, kRed, kRed};
    return y == 2 && x >= 8 && x < 16 ? row[x - 8] : (y < 8 ? kRed : kNone);
  });
}

// A picture of too many colours still has its clash picture, read against the MSX2's colours:
// the rows of the others as they are, the rest dimmed.
TEST_F(ImportCliTest, DrawsTheRowsOffTheMsx2sColoursOfAPictureOfTooManyColours) {
  WriteBytes(
      Path("in.png"), RgbaPng(128, 8, [](int x, int y) {
        const auto level = static_cast<unsigned>(x % 16);
        return y == 0 ? Pixel{36 * (level % 8), 36 * (level / 8), 200, 255} : Pixel{255, 255, 255, 255};
      }));
  const RunOutcome run = RunImport({"--show-clashes", Path("clashes.png"), Path("in.png"), Path("out.sc4")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the picture has 17 colours at the MSX2's levels"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.sc4")));
  const DecodedPng clashes = DecodeWithStb(ReadBytes(Path("clashes.png")));
  const DecodedPng input = DecodeWithStb(ReadBytes(Path("in.png")));
  ASSERT_EQ(clashes.width, 128);
  ASSERT_EQ(clashes.height, 8);
  for (std::size_t i = 0; i < clashes.rgba.size(); ++i) {
    const bool kept = i / 4 < 128; // line 0 of every tile; white is the MSX2's, dimmed to 128
    EXPECT_EQ(clashes.rgba[i], kept || i % 4 == 3 ? input.rgba[i] : 128) << "byte " << i;
  }
}

TEST_F(ImportCliTest, DrawsTheClashesOfAFailingRunAndFitsThemOnRequest) {
  WriteBytes(Path("in.png"), ClashPng());
  const std::string clashLine =
      "zandrel-import: " + Path("in.png") +
      ": tile 1 (column 1, row 0), line 2 from pixel (8, 2) holds indices 1, 2 and 3\n";
  ExpectRefusal({"--show-clashes", Path("clashes.png"), Path("in.png")},
                Lines(clashLine + "zandrel-import: " + Path("in.png") +
                      ": 1 tile row holds more than two indices; --fit picks the closest two, --show-clashes "
                      "PICTURE.png draws them\n"));
  // The clashing row as it is, and the other rows in grey at half brightness: red (255, 0, 0)
  // is 38, and transparent stays so.
  const auto expectClashPicture = [this] {
    const DecodedPng clashes = DecodeWithStb(ReadBytes(Path("clashes.png")));
    const DecodedPng input = DecodeWithStb(ReadBytes(Path("in.png")));
    ASSERT_EQ(clashes.width, 128);
    ASSERT_EQ(clashes.height, 16);
    for (std::size_t i = 0; i < clashes.rgba.size(); ++i) {
      const std::size_t pixel = i / 4;
      const bool kept = pixel / 128 == 2 && pixel % 128 >= 8 && pixel % 128 < 16;
      const bool opaque = input.rgba[pixel * 4 + 3] != 0;
      const int dimmed = !opaque ? 0 : i % 4 == 3 ? 255 : 38;
      EXPECT_EQ(clashes.rgba[i], kept ? input.rgba[i] : dimmed) << "byte " << i;
    }
  };
  expectClashPicture();
  fs::remove(Path("clashes.png"));
  const RunOutcome fit =
      RunImport({"--fit", "--show-clashes", Path("clashes.png"), Path("in.png"), Path("out.sc4")});
  EXPECT_EQ(fit.out, "");
  EXPECT_EQ(fit.err,
            Lines("zandrel-import: " + Path("in.png") +
                  ": the picture's colours are not all the MSX2's, so the palette is its own: the MSX2 "
                  "default palette but entries 1, 2 and 3, which hold the colours it lacks (the first, "
                  "#FF0000, at pixel (0, 0) in tile 0 (column 0, row 0))\n"
                  "zandrel-import: " +
                  Path("in.png") + ": --fit changed 1 tile row\n"));
  EXPECT_EQ(fit.status, 0);
  expectClashPicture();
  const Bytes sc4 = ReadBytes(Path("out.sc4"));
  ASSERT_EQ(sc4.size(), kSc4Size);
  // Red, green and blue are indices 1, 2 and 3. Blue lies nearer to red (52.9 in CIEDE2000)
  // than green lies to red or to blue (86.6, 83.2), so the row takes red and green, green set,
  // and the blue pixel becomes red.
  EXPECT_EQ(sc4[kSc4PatternsAt + 8 + 2], 0x40);
  EXPECT_EQ(sc4[kSc4ColoursAt + 8 + 2], 0x21);
}

TEST_F(ImportCliTest, ConvertsATileSetExactlyAndTakesAnotherPalette) {
  const Bytes sc4 = SampleSc4();
  WriteBytes(Path("in.sc4"), sc4);
  ASSERT_EQ(RunZandrel({Path("in.sc4"), Path("in.tvk")}).status, 0);
  WriteBytes(Path("other.sc4"), RandomSc4(5));
  ASSERT_EQ(RunZandrel({Path("other.sc4"), Path("palette.tvk")}).status, 0);
  const Bytes other = ReadBytes(Path("palette.tvk"));
  Bytes expected = sc4;
  std::copy_n(other.begin() + kTvkPaletteAt, kPaletteSize, expected.begin());
  for (const char* input : {"in.sc4", "in.tvk"}) {
    SCOPED_TRACE(input);
    ExpectSuccess(RunImport({"--palette", Path("palette.tvk"), Path(input), Path("out.sc4")}));
    EXPECT_EQ(ReadBytes(Path("out.sc4")), expected);
  }
}

// --order pack writes other bytes of the same pixels, which pack smaller, into either kind of
// tile set; --order own changes nothing.
TEST_F(ImportCliTest, WritesThePackOrderOnRequestWithTheSamePixels) {
  Bytes turned = ReadBytes(ZANDREL_EXAMPLES "/bricks.sc4");
  for (std::size_t row = 0; row < 2048; row += 2) {
    turned[kSc4PatternsAt + row] = static_cast<std::uint8_t>(~turned[kSc4PatternsAt + row]);
    const std::uint8_t colour = turned[kSc4ColoursAt + row];
    turned[kSc4ColoursAt + row] = static_cast<std::uint8_t>(colour << 4 | colour >> 4);
  }
  WriteBytes(Path("in.sc4"), turned);
  ExpectSuccess(RunImport({"--order", "own", Path("in.sc4"), Path("own.sc4")}));
  EXPECT_EQ(ReadBytes(Path("own.sc4")), turned);
  ExpectSuccess(RunProgram(ZANDREL_PREVIEW_EXE, {Path("in.sc4"), Path("in.png")}));
  for (const char* output : {"pack.sc4", "pack.tvk"}) {
    SCOPED_TRACE(output);
    ExpectSuccess(RunImport({"--order=pack", Path("in.sc4"), Path(output)}));
    const std::string png = Path(output) + ".png";
    ExpectSuccess(RunProgram(ZANDREL_PREVIEW_EXE, {Path(output), png}));
    EXPECT_EQ(ReadBytes(png), ReadBytes(Path("in.png")));
  }
  EXPECT_NE(ReadBytes(Path("pack.sc4")), turned);
}

// A pipe has no size to measure, so the input and the base are read to their ends.
TEST_F(ImportCliTest, ReadsItsFilesFromPipes) {
  SKIP_WITHOUT_POSIX("reads pipes through /dev/stdin");
  const std::string font = ZANDREL_EXAMPLES "/font";
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"cat '" + font + ".png'", {"--base", font + ".sc4", "/dev/stdin", Path("out.sc4")}},
      {"cat '" + font + ".sc4'", {"--base", "/dev/stdin", font + ".png", Path("out.sc4")}},
      {"cat '" + font + ".tvk'", {"/dev/stdin", Path("out.sc4")}},
  };
  for (const auto& [source, args] : cases) {
    SCOPED_TRACE(source);
    RunOptions options;
    options.wrapper = {"sh", "-c", source + R"( | "$0" "$@")"};
    const RunOutcome run = RunImport(args, options);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadBytes(Path("out.sc4")), ReadBytes(font + ".sc4"));
  }
}

TEST_F(ImportCliTest, RefusesThePictureOptionsForATileSet) {
  WriteBytes(Path("in.sc4"), SampleSc4());
  const std::string in = Path("in.sc4");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--base", in}, "--base is for a picture, not the tile set"},
      {{"--fit"}, "--fit is for a picture, not the tile set"},
      {{"--show-clashes", Path("clashes.png")}, "--show-clashes is for a picture, not the tile set"},
      {{"--palette", "auto"}, "--palette auto is for a picture, not the tile set"},
  };
  for (const auto& [options, problem] : cases) {
    std::vector<std::string> args = options;
    args.push_back(in);
    ExpectRefusal(args, "zandrel-import: " + problem + " '" + in + "'" + kNewline + kUsage);
  }
  EXPECT_FALSE(fs::exists(Path("clashes.png")));
}

// --palette auto fits every row to the colours it chooses and says how close they come; it
// replaces the palette a base would give, so the two are not given together.
TEST_F(ImportCliTest, ChoosesThePictureItsOwnPaletteAndSaysHowClose) {
  const Pixel dark = {20, 30, 40, 255};
  const Pixel light = {200, 190, 180, 255};
  const Pixel row[] = {dark, light, kRed, dark, light, dark, light, dark};
  WriteBytes(Path("picture.png"), RgbaPng(128, 8, [&](int x, int) { return row[x % 8]; }));
  const RunOutcome run = RunImport({"--palette", "auto", Path("picture.png"), Path("out.sc4")});
  ASSERT_EQ(run.status, 0) << run.err;
  // Three colours a row: --palette auto fits every row itself, with no --fit given.
  const std::string told = "zandrel-import: " + Path("picture.png") +
                           ": --palette auto changed 128 tile rows" + kNewline +
                           "zandrel-import: " + Path("picture.png") +
                           ": --palette auto: the opaque pixels lie a mean CIEDE2000 distance of ";
  EXPECT_EQ(run.err.substr(0, told.size()), told);
  WriteBytes(Path("base.sc4"), SampleSc4());
  ExpectRefusal(
      {"--palette", "auto", "--base", Path("base.sc4"), Path("picture.png")},
      "zandrel-import: --palette auto chooses the palette, which --base gives; leave one out for '" +
          Path("picture.png") + "'" + kNewline + kUsage);
}

// A picture may be brought back into the tile set it was drawn from, but no file the run
// reads is written over: a picture is known by its content, whatever its name.
TEST_F(ImportCliTest, WritesOverTheBaseButNeverOverTheInput) {
  const Bytes picture = RgbaPng(128, 8, [](int x, int) { return x < 4 ? kRed : kNone; });
  WriteBytes(Path("picture.sc4"), picture);
  WriteBytes(Path("tiles.sc4"), SampleSc4());
  WriteBytes(Path("font.sc4"), SampleSc4());
  WriteBytes(Path("tiles.tvk"), ExpectedTvk(SampleSc4()));
  const RunOutcome edit =
      RunImport({"--fit", "--base", Path("tiles.sc4"), Path("picture.sc4"), Path("tiles.sc4")});
  EXPECT_EQ(edit.err,
            Lines("zandrel-import: " + Path("picture.sc4") + ": --fit changed 8 tile rows\n" +
                  "zandrel-import: " + Path("picture.sc4") +
                  ": changed 128 tile rows of the base (in tiles 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 and 6 "
                  "more)\n"));
  EXPECT_EQ(edit.status, 0);
  const Bytes base = ReadBytes(Path("tiles.sc4"));
  EXPECT_NE(base, SampleSc4());
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{Path("picture.sc4"), Path("picture.sc4")},
       Path("picture.sc4") + ": the output would replace the input"},
      {{Path("picture.sc4"), Path("./picture.sc4")},
       Path("./picture.sc4") + ": the output would replace the input"},
      {{Path("tiles.sc4"), Path("tiles.sc4")}, Path("tiles.sc4") + ": the output would replace the input"},
      {{"--show-clashes", Path("picture.sc4"), Path("picture.sc4"), Path("out.sc4")},
       Path("picture.sc4") + ": the picture of --show-clashes would replace the input"},
      {{"--show-clashes", Path("tiles.sc4"), "--base", Path("tiles.sc4"), Path("picture.sc4"),
        Path("out.sc4")},
       Path("tiles.sc4") + ": the picture of --show-clashes would replace the base"},
      {{"--show-clashes", Path("tiles.sc4"), "--palette", Path("tiles.sc4"), Path("picture.sc4"),
        Path("out.sc4")},
       Path("tiles.sc4") + ": the picture of --show-clashes would replace the palette file"},
      {{"--show-clashes", Path("tiles.sc4"), Path("picture.sc4"), Path("tiles.sc4")},
       Path("tiles.sc4") + ": the picture of --show-clashes would replace the output"},
      {{"--show-clashes", Path("new.sc4"), Path("picture.sc4"), Path("new.sc4")},
       Path("new.sc4") + ": the picture of --show-clashes would replace the output"},
      // Only the base is written over; the palette's tile set stays, the base given or not.
      {{"--fit", "--palette", Path("tiles.sc4"), "--base", Path("font.sc4"), Path("picture.sc4"),
        Path("tiles.sc4")},
       Path("tiles.sc4") + ": the output would replace the palette file"},
      {{"--fit", "--palette", Path("tiles.sc4"), Path("picture.sc4"), Path("./tiles.sc4")},
       Path("./tiles.sc4") + ": the output would replace the palette file"},
      {{"--palette", Path("tiles.tvk"), Path("tiles.sc4"), Path("tiles.tvk")},
       Path("tiles.tvk") + ": the output would replace the palette file"},
  };
  for (const auto& [args, reason] : cases) {
    const RunOutcome run = RunImport(args);
    EXPECT_EQ(run.err, "zandrel-import: " + reason + kNewline);
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(ReadBytes(Path("picture.sc4")), picture);
  EXPECT_EQ(ReadBytes(Path("tiles.sc4")), base);
  EXPECT_EQ(ReadBytes(Path("tiles.tvk")), ExpectedTvk(SampleSc4()));
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"font.sc4", "picture.sc4", "tiles.sc4", "tiles.tvk"}));
}

TEST_F(ImportCliTest, RefusesWrongUsageWithTheUsageLine) {
  const std::string in = Path("in.png");
  const std::string out = Path("out.sc4");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "missing INPUT and OUTPUT"},
      {{in}, "missing OUTPUT"},
      {{"--fit", in}, "missing OUTPUT"},
      {{in, out, "third"}, "one path too many: 'third'"},
      {{in, out, "--base"}, "--base needs a file name"},
      {{"--palette", "", in, out}, "--palette needs a file name"},
      {{"--show-clashes=", in, out}, "--show-clashes needs a file name"},
      {{"--base", "a.sc4", "--base=b.sc4", in, out}, "--base given twice"},
      {{"--fit", "--fit", in, out}, "--fit given twice"},
      {{"--bas", "a.sc4", in, out}, "unknown option '--bas'"},
      {{"-f", in, out}, "unknown option '-f'"},
      {{"--fit=yes", in, out}, "unknown option '--fit=yes'"},
      {{"--order", "smallest", in, out}, "--order takes own or pack, not 'smallest'"},
      {{"--order=", in, out}, "--order needs an order: own or pack"},
  };
  for (const auto& [args, problem] : cases) {
    SCOPED_TRACE(problem);
    const RunOutcome run = RunImport(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zandrel-import: " + problem + kNewline + kUsage);
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_TRUE(NamesIn(dir_).empty());
}

TEST_F(ImportCliTest, TakesOptionsAnywhereAndPathsAfterTwoDashes) {
  WriteBytes(Path("in.png"), ClashPng());
  const std::vector<std::string> orders[] = {
      {"--fit", Path("in.png"), Path("out.sc4")},
      {Path("in.png"), "--fit", Path("out.sc4")},
      {Path("in.png"), Path("out.sc4"), "--fit"},
      {"--fit", "--", Path("in.png"), Path("out.sc4")},
  };
  for (const std::vector<std::string>& args : orders) {
    const RunOutcome run = RunImport(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Path("out.sc4")).size(), kSc4Size);
    fs::remove(Path("out.sc4"));
  }
  const RunOutcome dashes = RunImport({"--", "--fit", Path("out.sc4")});
  EXPECT_EQ(dashes.err, "zandrel-import: --fit: No such file or directory" + kNewline);
  EXPECT_EQ(dashes.status, 1);
}

TEST_F(ImportCliTest, AnswersHelpAndVersionAndWritesNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--fit", Path("in.png"), Path("out.sc4"), "--help"}}) {
    const RunOutcome run = RunImport(args);
    EXPECT_EQ(run.out.substr(0, kUsage.size()), kUsage);
    EXPECT_NE(run.out.find("--show-clashes PICTURE.png"), std::string::npos);
    const std::string more = MoreHelpLine("zandrel-import");
    EXPECT_EQ(run.out.substr(run.out.size() - more.size()), more);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
  const RunOutcome version = RunImport({"--version", Path("in.png"), Path("out.sc4")});
  EXPECT_EQ(version.out, "zandrel-import " ZANDREL_VERSION + kNewline);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(NamesIn(dir_).empty());
}

TEST_F(ImportCliTest, FailsWhereStandardOutputTakesNothing) {
  SKIP_WITHOUT_POSIX("writes to /dev/full");
  RunOptions options;
  options.wrapper = {"sh", "-c", R"("$0" "$@" >/dev/full)"};
  for (const char* option : {"--help", "--version"}) {
    const RunOutcome run = RunImport({option}, options);
    EXPECT_EQ(run.err, "zandrel-import: standard output: No space left on device\n") << option;
    EXPECT_EQ(run.status, 1) << option;
  }
}

TEST_F(ImportCliTest, ReportsAnOutputThatCannotBeWrittenAndKeepsWhatWasThere) {
  WriteBytes(Path("in.png"), ClashPng());
  ASSERT_TRUE(fs::create_directory(Path("dir.sc4")));
  // The clashes are told before the picture of them fails, so that they are not lost with it.
  const std::string clashes =
      "zandrel-import: " + Path("in.png") +
      ": tile 1 (column 1, row 0), line 2 from pixel (8, 2) holds indices 1, 2 and 3" + kNewline +
      "zandrel-import: " + Path("in.png") +
      ": 1 tile row holds more than two indices; --fit picks the closest two, --show-clashes PICTURE.png "
      "draws them" +
      kNewline;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--fit", Path("in.png"), Path("missing/out.sc4")},
       "zandrel-import: " + Path("missing/out.sc4") + ": No such file or directory" + kNewline},
      {{"--fit", Path("in.png"), Path("dir.sc4")},
       "zandrel-import: " + Path("dir.sc4") + ": Is a directory" + kNewline},
      {{"--show-clashes", Path("missing/clashes.png"), Path("in.png"), Path("out.sc4")},
       clashes + "zandrel-import: " + Path("missing/clashes.png") + ": No such file or directory" + kNewline},
  };
  for (const auto& [args, err] : cases) {
    const RunOutcome run = RunImport(args);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_TRUE(NamesIn(Path("dir.sc4")).empty());
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"dir.sc4", "in.png"}));
}

TEST_F(ImportCliTest, TakesNamesInAnyScript) {
  const Bytes font = ReadBytes(ZANDREL_EXAMPLES "/font.sc4");
  for (const std::string name : {"タイル", "плитки", "Éléphant à café ñ"}) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name + ".sc4"), font);
    Preview(name + ".sc4", 1, name + ".png");
    ExpectSuccess(
        RunImport({"--base", Path(name + ".sc4"), "--palette", Path(name + ".sc4"), "--show-clashes",
                   Path(name + " clashes.png"), Path(name + ".png"), Path(name + " out.tvk")}));
    ExpectSuccess(RunImport({Path(name + " out.tvk"), Path(name + " back.sc4")}));
    EXPECT_EQ(ReadBytes(Path(name + " back.sc4")), font);
    EXPECT_EQ(DecodeWithStb(ReadBytes(Path(name + " clashes.png"))).width, 128);
    const std::string missing = Path(name + " missing.png");
    const RunOutcome run = RunImport({missing, Path("out.sc4")});
    EXPECT_EQ(run.err, "zandrel-import: " + missing + ": No such file or directory" + kNewline);
    const RunOutcome same = RunImport({Path(name + ".sc4"), Path(name + ".sc4")});
    EXPECT_EQ(same.err,
              "zandrel-import: " + Path(name + ".sc4") + ": the output would replace the input" + kNewline);
  }
}

} // namespace
