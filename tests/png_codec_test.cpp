// The PNG codec against files made by the tests' own writer: every colour type a paint program
// may save, decoded; the pictures encoded, taken apart chunk by chunk and decoded back; and
// damaged or oversized files refused with a reason.

#include "png/png_codec.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_limit.h"
#include "png_fixtures.h"

// Found beside Rgba, in the global namespace, by GoogleTest and the standard library.
bool operator==(const Rgba& a, const Rgba& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

void PrintTo(const Rgba& colour, std::ostream* out) {
  *out << '(' << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ", "
       << int{colour.alpha} << ')';
}

namespace {

constexpr int kLimit = 4096;

// A 16-bit sample whose high byte is `high` and whose low byte is not, so a decoder that keeps
// the wrong byte, or rounds the whole sample to 8 bits wrongly, gives another value.
constexpr unsigned Wide(unsigned high) { return (high << 8) | (high ^ 0x25u); }

// One colour of a picture: its samples in the file, and what it must decode to (for a palette
// picture, the index is the sample).
struct Colour {
  std::vector<unsigned> samples;
  Rgba rgba;
};

struct DecodeCase {
  const char* name;
  PngLayout layout;
  PngBytes palette;      // PLTE, for palette pictures
  PngBytes transparency; // tRNS, if any
  std::vector<Colour> colours;
};

// Pixel (x, y) takes colour (x + 3 y) mod n, so neighbours, rows and passes all differ.
std::size_t ColourAt(const DecodeCase& test, int x, int y) {
  return static_cast<std::size_t>(x + 3 * y) % test.colours.size();
}

PngBytes FileOf(const DecodeCase& test) {
  std::vector<PngChunk> chunks = {HeaderChunk(test.layout)};
  if (!test.palette.empty()) {
    chunks.push_back({"PLTE", test.palette});
  }
  if (!test.transparency.empty()) {
    chunks.push_back({"tRNS", test.transparency});
  }
  const PngBytes raw =
      Scanlines(test.layout, [&test](int x, int y) { return test.colours[ColourAt(test, x, y)].samples; });
  chunks.push_back({"IDAT", ZlibStored(raw)});
  chunks.push_back({"IEND", {}});
  return PngFile(chunks);
}

std::vector<Rgba> PaletteOf(const DecodeCase& test) {
  std::vector<Rgba> palette;
  for (std::size_t i = 0; i < test.palette.size() / 3; ++i) {
    const std::uint8_t alpha = i < test.transparency.size() ? test.transparency[i] : 0xFF;
    palette.push_back({test.palette[3 * i], test.palette[3 * i + 1], test.palette[3 * i + 2], alpha});
  }
  return palette;
}

std::vector<std::uint8_t> PixelsOf(const DecodeCase& test) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < test.layout.height; ++y) {
    for (int x = 0; x < test.layout.width; ++x) {
      const Colour& colour = test.colours[ColourAt(test, x, y)];
      if (test.layout.colourType == kPalette) {
        pixels.push_back(static_cast<std::uint8_t>(colour.samples[0]));
      } else {
        pixels.insert(pixels.end(),
                      {colour.rgba.red, colour.rgba.green, colour.rgba.blue, colour.rgba.alpha});
      }
    }
  }
  return pixels;
}

PngLayout Layout(int colourType, int depth, bool interlaced = false) {
  return {13, 9, depth, colourType, interlaced};
}

PngBytes Palette(int entries) {
  PngBytes palette;
  for (int i = 0; i < entries; ++i) {
    // One byte at a time: GCC 12 takes an insert of the three for an overflow, wrongly.
    palette.push_back(static_cast<std::uint8_t>(i * 13));
    palette.push_back(static_cast<std::uint8_t>(255 - i));
    palette.push_back(static_cast<std::uint8_t>(i * 7 + 1));
  }
  return palette;
}

std::vector<Colour> Indices(std::initializer_list<unsigned> indices) {
  std::vector<Colour> colours;
  for (const unsigned index : indices) {
    colours.push_back({{index}, {}});
  }
  return colours;
}

Rgba Grey(std::uint8_t level, std::uint8_t alpha = 0xFF) { return {level, level, level, alpha}; }

const DecodeCase kDecodeCases[] = {
    {"palette 1 bit", Layout(kPalette, 1), Palette(2), {}, Indices({0, 1})},
    {"palette 2 bits with tRNS", Layout(kPalette, 2), Palette(4), {0, 128}, Indices({0, 1, 2, 3})},
    {"palette 4 bits", Layout(kPalette, 4), Palette(16), {}, Indices({0, 5, 9, 15, 1})},
    {"palette 4 bits, entry 0 transparent", Layout(kPalette, 4), Palette(16), {0}, Indices({0, 15, 3, 8})},
    {"palette 8 bits with tRNS", Layout(kPalette, 8), Palette(40), {10, 0, 200}, Indices({0, 1, 2, 39, 17})},
    {"palette 2 bits, interlaced", Layout(kPalette, 2, true), Palette(3), {}, Indices({0, 1, 2})},
    {"palette 8 bits, interlaced", Layout(kPalette, 8, true), Palette(40), {7}, Indices({0, 20, 39})},
    {"grey 1 bit", Layout(kGrey, 1), {}, {}, {{{0}, Grey(0)}, {{1}, Grey(255)}}},
    {"grey 2 bits",
     Layout(kGrey, 2),
     {},
     {},
     {{{0}, Grey(0)}, {{1}, Grey(85)}, {{2}, Grey(170)}, {{3}, Grey(255)}}},
    {"grey 4 bits",
     Layout(kGrey, 4),
     {},
     {},
     {{{0}, Grey(0)}, {{5}, Grey(85)}, {{9}, Grey(153)}, {{15}, Grey(255)}}},
    {"grey 8 bits", Layout(kGrey, 8), {}, {}, {{{0}, Grey(0)}, {{77}, Grey(77)}, {{255}, Grey(255)}}},
    {"grey 8 bits, a tRNS colour",
     Layout(kGrey, 8),
     {},
     {0, 77},
     {{{0}, Grey(0)}, {{77}, Grey(77, 0)}, {{78}, Grey(78)}}},
    {"grey 16 bits",
     Layout(kGrey, 16),
     {},
     {},
     {{{Wide(0)}, Grey(0)}, {{Wide(0x12)}, Grey(0x12)}, {{Wide(0xFF)}, Grey(0xFF)}}},
    {"grey 16 bits, interlaced",
     Layout(kGrey, 16, true),
     {},
     {},
     {{{Wide(3)}, Grey(3)},
      {{Wide(0x80)}, Grey(0x80)},
      {{Wide(0xFE)}, Grey(0xFE)},
      {{Wide(0x41)}, Grey(0x41)}}},
    {"grey and alpha 8 bits",
     Layout(kGreyAlpha, 8),
     {},
     {},
     {{{10, 200}, Grey(10, 200)}, {{255, 0}, Grey(255, 0)}}},
    {"grey and alpha 16 bits",
     Layout(kGreyAlpha, 16),
     {},
     {},
     {{{Wide(10), Wide(200)}, Grey(10, 200)}, {{Wide(0xFF), Wide(0)}, Grey(0xFF, 0)}}},
    {"RGB 8 bits",
     Layout(kRgb, 8),
     {},
     {},
     {{{1, 2, 3}, {1, 2, 3, 255}}, {{250, 128, 0}, {250, 128, 0, 255}}}},
    {"RGB 8 bits, a tRNS colour",
     Layout(kRgb, 8),
     {},
     {0, 1, 0, 2, 0, 3},
     {{{1, 2, 3}, {1, 2, 3, 0}}, {{1, 2, 4}, {1, 2, 4, 255}}, {{3, 2, 1}, {3, 2, 1, 255}}}},
    {"RGB 16 bits",
     Layout(kRgb, 16),
     {},
     {},
     {{{Wide(1), Wide(2), Wide(3)}, {1, 2, 3, 255}}, {{Wide(250), Wide(128), Wide(0)}, {250, 128, 0, 255}}}},
    // The key is the whole 16-bit colour: one that differs only in its low bytes stays opaque.
    {"RGB 16 bits, a tRNS colour",
     Layout(kRgb, 16),
     {},
     {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
     {{{0x1234, 0x5678, 0x9ABC}, {0x12, 0x56, 0x9A, 0}},
      {{0x1235, 0x5678, 0x9ABC}, {0x12, 0x56, 0x9A, 255}},
      {{Wide(7), Wide(8), Wide(9)}, {7, 8, 9, 255}}}},
    {"RGBA 8 bits",
     Layout(kRgbAlpha, 8),
     {},
     {},
     {{{1, 2, 3, 4}, {1, 2, 3, 4}}, {{250, 128, 0, 255}, {250, 128, 0, 255}}, {{9, 9, 9, 0}, {9, 9, 9, 0}}}},
    {"RGBA 8 bits, interlaced",
     Layout(kRgbAlpha, 8, true),
     {},
     {},
     {{{1, 2, 3, 4}, {1, 2, 3, 4}}, {{250, 128, 0, 255}, {250, 128, 0, 255}}, {{9, 9, 9, 0}, {9, 9, 9, 0}}}},
    {"RGBA 16 bits",
     Layout(kRgbAlpha, 16),
     {},
     {},
     {{{Wide(1), Wide(2), Wide(3), Wide(4)}, {1, 2, 3, 4}},
      {{Wide(250), Wide(128), Wide(0), Wide(255)}, {250, 128, 0, 255}}}},
    // A sample is scaled to 8 bits, to the nearest of 255 levels, not cut to its high byte:
    // 0x12FF is 18.9 of 65535 / 255, so 0x13, which the import takes for MSX level 1, not 0x12.
    {"grey 16 bits, scaled to 8 rather than cut",
     Layout(kGrey, 16),
     {},
     {},
     {{{0x12FF}, Grey(0x13)}, {{0x00C8}, Grey(1)}, {{0x1280}, Grey(0x12)}}},
    {"RGBA 16 bits, scaled to 8 rather than cut",
     Layout(kRgbAlpha, 16),
     {},
     {},
     {{{0x12FF, 0x05CD, 0x00C8, 0x30F8}, {0x13, 6, 1, 0x31}},
      {{0, 0xFFFF, 0x0080, 0xFFFF}, {0, 255, 0, 255}}}},
};

TEST(PngCodecTest, DecodesEveryColourTypeToItsIndicesOrRgba) {
  for (const DecodeCase& test : kDecodeCases) {
    SCOPED_TRACE(test.name);
    const PngBytes png = FileOf(test);
    DecodedImage image;
    PngFault fault;
    ASSERT_EQ(DecodePng(png.data(), png.size(), kLimit, kLimit, image, fault), PngResult::Done)
        << fault.reason;
    EXPECT_EQ(image.width, test.layout.width);
    EXPECT_EQ(image.height, test.layout.height);
    EXPECT_EQ(image.indexed, test.layout.colourType == kPalette);
    EXPECT_EQ(image.palette, PaletteOf(test));
    EXPECT_EQ(image.uPixels, PixelsOf(test));
  }
}

// The chunk types of `png`, in order, each with its CRC checked.
std::vector<std::string> ChunkTypes(const std::vector<PngChunk>& chunks) {
  std::vector<std::string> types;
  for (const PngChunk& chunk : chunks) {
    EXPECT_TRUE(chunk.crcGood) << chunk.type;
    types.push_back(chunk.type);
  }
  return types;
}

IndexedImage SampleIndexed() {
  IndexedImage image;
  image.width = 13; // odd, so each row ends in half a byte
  image.height = 5;
  for (int i = 0; i < kIndexedColours; ++i) {
    image.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(17 * i),
                                                  static_cast<std::uint8_t>(255 - 9 * i),
                                                  static_cast<std::uint8_t>(i * i), 0x80};
  }
  const int rowBytes = (image.width + 1) / 2;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < rowBytes; ++x) {
      const int left = (2 * x * 7 + y) % kIndexedColours;
      const int right = 2 * x + 1 < image.width ? ((2 * x + 1) * 7 + y) % kIndexedColours : 0;
      image.uRows.push_back(static_cast<std::uint8_t>(left << 4 | right));
    }
  }
  return image;
}

TEST(PngCodecTest, WritesAnIndexedPictureAsFourBitPaletteWithEntryZeroTransparentAndNoOtherChunks) {
  const IndexedImage image = SampleIndexed();
  PngBytes png;
  PngFault fault;
  ASSERT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;

  const std::vector<PngChunk> chunks = ChunksOf(png);
  std::vector<std::string> types = ChunkTypes(chunks);
  ASSERT_GE(types.size(), 5u);
  const auto firstData = types.begin() + 3;
  EXPECT_NE(std::find(firstData, types.end() - 1, "IDAT"), types.end() - 1);
  types.erase(std::remove(firstData, types.end() - 1, "IDAT"), types.end() - 1);
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IEND"}));
  PngBytes header = BigEndian32(13);
  const PngBytes height = BigEndian32(5);
  header.insert(header.end(), height.begin(), height.end());
  header.insert(header.end(), {4, kPalette, 0, 0, 0}); // 4 bits, no interlace
  EXPECT_EQ(chunks[0].data, header);
  PngBytes palette;
  for (const Rgba& colour : image.palette) {
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  }
  EXPECT_EQ(chunks[1].data, palette);
  EXPECT_EQ(chunks[2].data, PngBytes{0});

  DecodedImage decoded;
  ASSERT_EQ(DecodePng(png.data(), png.size(), kLimit, kLimit, decoded, fault), PngResult::Done)
      << fault.reason;
  ASSERT_TRUE(decoded.indexed);
  ASSERT_EQ(decoded.palette.size(), 16u);
  for (std::size_t i = 0; i < decoded.palette.size(); ++i) {
    Rgba expected = image.palette[i];
    expected.alpha = i == 0 ? 0 : 0xFF; // the palette's own alphas are not written
    EXPECT_EQ(decoded.palette[i], expected) << "entry " << i;
  }
  ASSERT_EQ(decoded.uPixels.size(), 13u * 5u);
  for (std::size_t i = 0; i < decoded.uPixels.size(); ++i) {
    const std::size_t x = i % 13;
    const std::uint8_t packed = image.uRows[i / 13 * 7 + x / 2];
    EXPECT_EQ(decoded.uPixels[i], x % 2 == 0 ? packed >> 4 : packed & 0x0F) << "pixel " << i;
  }
}

TEST(PngCodecTest, WritesAnRgbaPictureThatDecodesToTheSamePixels) {
  RgbaImage image;
  image.width = 7;
  image.height = 3;
  for (int i = 0; i < image.width * image.height * 4; ++i) {
    image.uRgba.push_back(static_cast<std::uint8_t>(i * 37));
  }
  PngBytes png;
  PngFault fault;
  ASSERT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;
  const std::vector<PngChunk> chunks = ChunksOf(png);
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks[0].data[8], 8);
  EXPECT_EQ(chunks[0].data[9], kRgbAlpha);

  DecodedImage decoded;
  ASSERT_EQ(DecodePng(png.data(), png.size(), kLimit, kLimit, decoded, fault), PngResult::Done)
      << fault.reason;
  EXPECT_FALSE(decoded.indexed);
  EXPECT_EQ(decoded.width, 7);
  EXPECT_EQ(decoded.height, 3);
  EXPECT_EQ(decoded.uPixels, image.uRgba);
}

TEST(PngCodecTest, RefusesToEncodeAPictureOfNoPixelsWithAReason) {
  PngBytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(IndexedImage{}, png, fault), PngResult::Damaged);
  EXPECT_NE(fault.reason[0], '\0');
  fault = {};
  EXPECT_EQ(EncodePng(RgbaImage{}, png, fault), PngResult::Damaged);
  EXPECT_NE(fault.reason[0], '\0');
}

// A grey picture of `width` x `height` with all its pixels.
PngBytes GreyFile(int width, int height) {
  const PngLayout layout{width, height, 8, kGrey, false};
  return PngFile({HeaderChunk(layout),
                  {"IDAT", ZlibStored(Scanlines(layout,
                                                [](int x, int y) {
                                                  return std::vector<unsigned>{static_cast<unsigned>(x + y) &
                                                                               0xFFu};
                                                }))},
                  {"IEND", {}}});
}

// A grey picture of 20 x 10 whose stream ends, as streams may, a row short.
PngBytes ShortOfRows() {
  const PngLayout layout{20, 10, 8, kGrey, false};
  PngBytes raw =
      Scanlines(layout, [](int x, int /*y*/) { return std::vector<unsigned>{static_cast<unsigned>(x)}; });
  raw.resize(raw.size() - 21);
  return PngFile({HeaderChunk(layout), {"IDAT", ZlibStored(raw)}, {"IEND", {}}});
}

struct BadCase {
  const char* name;
  PngBytes png;
  int maxWidth;
  int maxHeight;
  PngResult result;
};

TEST(PngCodecTest, RefusesDamagedForeignAndOversizedFilesWithAReason) {
  const PngBytes good = GreyFile(20, 10);
  const std::size_t idatData = 8 + 25 + 8; // signature, IHDR, IDAT's length and type
  const BadCase cases[] = {
      {"empty", {}, kLimit, kLimit, PngResult::NotPng},
      {"no signature", Flipped(good, 1), kLimit, kLimit, PngResult::NotPng},
      {"half a signature", Cut(good, 4), kLimit, kLimit, PngResult::NotPng},
      {"cut in the header", Cut(good, 20), kLimit, kLimit, PngResult::Damaged},
      {"cut in the pixels", Cut(good, idatData + 100), kLimit, kLimit, PngResult::Damaged},
      {"a bad CRC in the header", Flipped(good, 8 + 8 + 2), kLimit, kLimit, PngResult::Damaged},
      {"a bad CRC of the pixels", Flipped(good, good.size() - 12 - 2), kLimit, kLimit, PngResult::Damaged},
      {"a type of control bytes", Flipped(good, 8 + 4), kLimit, kLimit, PngResult::Damaged},
      {"no IHDR first", PngFile({{"IEND", {}}}), kLimit, kLimit, PngResult::Damaged},
      {"no IEND", Cut(good, good.size() - 12), kLimit, kLimit, PngResult::Damaged},
      {"a bad zlib stream", BadStreamFile({4, 4, 8, kGrey, false}), kLimit, kLimit, PngResult::Damaged},
      {"a stream that ends before the last row", ShortOfRows(), kLimit, kLimit, PngResult::Damaged},
      {"100000 x 100000", HugeFile(100000, 100000), kLimit, kLimit, PngResult::TooLarge},
      {"a pixel too wide", good, 19, 10, PngResult::TooLarge},
      {"a pixel too high", good, 20, 9, PngResult::TooLarge},
  };
  for (const BadCase& test : cases) {
    SCOPED_TRACE(test.name);
    DecodedImage image;
    PngFault fault;
    EXPECT_EQ(DecodePng(test.png.data(), test.png.size(), test.maxWidth, test.maxHeight, image, fault),
              test.result);
    EXPECT_NE(std::string(fault.reason), "");
    // A reason goes to a terminal, so no byte of the file may reach it as it stands.
    for (const char* c = fault.reason; *c != '\0'; ++c) {
      EXPECT_TRUE(*c >= ' ' && *c <= '~') << fault.reason;
    }
    if (test.result == PngResult::TooLarge) {
      EXPECT_NE(std::string(fault.reason)
                    .find(std::to_string(test.maxWidth) + " x " + std::to_string(test.maxHeight)),
                std::string::npos)
          << fault.reason;
    }
  }
  DecodedImage image;
  PngFault fault;
  EXPECT_EQ(DecodePng(good.data(), good.size(), 20, 10, image, fault), PngResult::Done)
      << "at the limit exactly";
}

const PngLayout kGreyLayout{13, 9, 8, kGrey, false};
const PngLayout kPaletteLayout{13, 9, 4, kPalette, false};
const PngLayout kRgbLayout{13, 9, 8, kRgb, false};

// The rows of `layout`, every sample 0.
PngBytes Rows(const PngLayout& layout) {
  const std::size_t channels = layout.colourType == kRgb ? 3 : layout.colourType == kRgbAlpha ? 4 : 1;
  return Scanlines(layout, [channels](int, int) { return std::vector<unsigned>(channels, 0); });
}

PngChunk Data(const PngLayout& layout) { return {"IDAT", ZlibStored(Rows(layout))}; }

// The header of `layout` with its byte `at` set to `value`.
PngChunk HeaderWith(const PngLayout& layout, std::size_t at, std::uint8_t value) {
  PngChunk header = HeaderChunk(layout);
  header.data[at] = value;
  return header;
}

// The chunks, then IEND.
PngBytes FileOf(std::vector<PngChunk> chunks) {
  chunks.push_back({"IEND", {}});
  return PngFile(chunks);
}

struct FaultCase {
  const char* name;
  PngBytes png;
  const char* reason;
};

// A file every decoder would refuse in words of its own, or read in a way of its own, dropping
// a chunk and so a colour, is refused before any decoder sees it, in the same words on every
// system.
TEST(PngCodecTest, RefusesAHeaderOrChunksThatDecodersReadTheirOwnWayWithTheirFault) {
  const PngChunk palette{"PLTE", Palette(4)};
  const PngLayout grey4{13, 9, 4, kGrey, false};
  const PngChunk rgbKey{"tRNS", {0, 1, 0, 2, 0, 3}};
  PngChunk split = Data(kGreyLayout);
  const PngChunk firstHalf{"IDAT", PngBytes(split.data.begin(), split.data.begin() + 40)};
  split.data.erase(split.data.begin(), split.data.begin() + 40);
  const FaultCase cases[] = {
      {"no pixels across", FileOf({HeaderWith(kGreyLayout, 3, 0), Data(kGreyLayout)}),
       "its header is damaged (a picture of 0 x 9 pixels)"},
      {"colour type 5", FileOf({HeaderWith(kGreyLayout, 9, 5), Data(kGreyLayout)}),
       "its header is damaged (colour type 5 is none of PNG's)"},
      {"grey of 3 bits", FileOf({HeaderWith(kGreyLayout, 8, 3), Data(kGreyLayout)}),
       "its header is damaged (colour type 0 has no samples of 3 bits)"},
      {"a palette of 16 bits", FileOf({HeaderWith(kPaletteLayout, 8, 16), palette, Data(kPaletteLayout)}),
       "its header is damaged (colour type 3 has no samples of 16 bits)"},
      {"compression method 1", FileOf({HeaderWith(kGreyLayout, 10, 1), Data(kGreyLayout)}),
       "its header is damaged (compression method 1 is not deflate)"},
      {"filter method 1", FileOf({HeaderWith(kGreyLayout, 11, 1), Data(kGreyLayout)}),
       "its header is damaged (filter method 1 is none of PNG's)"},
      {"interlace method 2", FileOf({HeaderWith(kGreyLayout, 12, 2), Data(kGreyLayout)}),
       "its header is damaged (interlace method 2 is none of PNG's)"},
      {"a second IHDR", FileOf({HeaderChunk(kGreyLayout), HeaderChunk(kGreyLayout), Data(kGreyLayout)}),
       "its chunks are out of order (a second IHDR)"},
      {"IDAT before PLTE", FileOf({HeaderChunk(kPaletteLayout), Data(kPaletteLayout), palette}),
       "its chunks are out of order (IDAT before PLTE)"},
      {"a palette picture with no PLTE", FileOf({HeaderChunk(kPaletteLayout), Data(kPaletteLayout)}),
       "its chunks are out of order (IDAT before PLTE)"},
      {"PLTE after IDAT", FileOf({HeaderChunk(kRgbLayout), Data(kRgbLayout), palette}),
       "its chunks are out of order (PLTE after IDAT)"},
      {"a second PLTE", FileOf({HeaderChunk(kPaletteLayout), palette, palette, Data(kPaletteLayout)}),
       "its chunks are out of order (a second PLTE)"},
      {"IDAT chunks apart", FileOf({HeaderChunk(kGreyLayout), firstHalf, {"tEXt", {'a', 0, 'b'}}, split}),
       "its chunks are out of order (IDAT chunks apart)"},
      {"no IDAT", FileOf({HeaderChunk(kGreyLayout)}), "its chunks are out of order (IEND before any IDAT)"},
      {"PLTE of 7 bytes",
       FileOf({HeaderChunk(kPaletteLayout), {"PLTE", Cut(Palette(3), 7)}, Data(kPaletteLayout)}),
       "its PLTE chunk is damaged (7 bytes are not 3 for each of 1 to 256 colours)"},
      {"PLTE of no colours", FileOf({HeaderChunk(kPaletteLayout), {"PLTE", {}}, Data(kPaletteLayout)}),
       "its PLTE chunk is damaged (0 bytes are not 3 for each of 1 to 256 colours)"},
      {"PLTE in a grey picture", FileOf({HeaderChunk(kGreyLayout), palette, Data(kGreyLayout)}),
       "its PLTE chunk is damaged (a grey picture has no palette)"},
      // Each of these tRNS chunks a decoder drops, and the pixels it makes transparent come out opaque.
      {"tRNS before PLTE",
       FileOf({HeaderChunk(kPaletteLayout), {"tRNS", {0}}, palette, Data(kPaletteLayout)}),
       "its chunks are out of order (tRNS before PLTE)"},
      {"tRNS longer than PLTE",
       FileOf({HeaderChunk(kPaletteLayout), palette, {"tRNS", {0, 0, 0, 0, 0}}, Data(kPaletteLayout)}),
       "its tRNS chunk is damaged (5 alphas for a palette of 4 colours)"},
      {"tRNS of no alphas",
       FileOf({HeaderChunk(kPaletteLayout), palette, {"tRNS", {}}, Data(kPaletteLayout)}),
       "its tRNS chunk is damaged (0 alphas for a palette of 4 colours)"},
      {"tRNS after IDAT", FileOf({HeaderChunk(kPaletteLayout), palette, Data(kPaletteLayout), {"tRNS", {0}}}),
       "its chunks are out of order (tRNS after IDAT)"},
      {"a second tRNS",
       FileOf({HeaderChunk(kPaletteLayout), palette, {"tRNS", {0}}, {"tRNS", {0}}, Data(kPaletteLayout)}),
       "its chunks are out of order (a second tRNS)"},
      {"PLTE after tRNS", FileOf({HeaderChunk(kRgbLayout), rgbKey, palette, Data(kRgbLayout)}),
       "its chunks are out of order (PLTE after tRNS)"},
      {"a grey key of one byte", FileOf({HeaderChunk(kGreyLayout), {"tRNS", {0}}, Data(kGreyLayout)}),
       "its tRNS chunk is damaged (a colour takes 2 bytes here, not 1)"},
      {"an RGB key of a grey one", FileOf({HeaderChunk(kRgbLayout), {"tRNS", {0, 0}}, Data(kRgbLayout)}),
       "its tRNS chunk is damaged (a colour takes 6 bytes here, not 2)"},
      {"a grey key beyond 4 bits", FileOf({HeaderChunk(grey4), {"tRNS", {0, 16}}, Data(grey4)}),
       "its tRNS chunk is damaged (its colour is beyond samples of 4 bits)"},
      {"tRNS with alpha", FileOf({HeaderChunk({13, 9, 8, kRgbAlpha}), rgbKey, Data({13, 9, 8, kRgbAlpha})}),
       "its tRNS chunk is damaged (a picture with alpha has no tRNS)"},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    DecodedImage image;
    PngFault fault;
    EXPECT_EQ(DecodePng(test.png.data(), test.png.size(), kLimit, kLimit, image, fault), PngResult::Damaged);
    EXPECT_STREQ(fault.reason, test.reason);
  }
}

// A decoder inflates all the image data it is given, past the last row, however long that
// takes: a file of a megabyte may hold a gigabyte.
TEST(PngCodecTest, RefusesImageDataThatInflatesToMoreThanThePictureHolds) {
  const PngLayout interlaced{13, 9, 16, kRgbAlpha, true};
  PngBytes oneMore = Rows(kGreyLayout);
  oneMore.push_back(0);
  PngBytes interlacedOneMore = Rows(interlaced);
  interlacedOneMore.push_back(0);
  const PngLayout big{256, 256, 8, kGrey, false};
  const FaultCase cases[] = {
      {"a byte more", FileOf({HeaderChunk(kGreyLayout), {"IDAT", ZlibStored(oneMore)}}), ""},
      {"a byte more, interlaced", FileOf({HeaderChunk(interlaced), {"IDAT", ZlibStored(interlacedOneMore)}}),
       ""},
      {"a gigabyte more",
       FileOf({HeaderChunk(big), {"IDAT", ZlibStoredThenCopies(Rows(big), (1u << 30) / 258)}}), ""},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    DecodedImage image;
    PngFault fault;
    EXPECT_EQ(DecodePng(test.png.data(), test.png.size(), kLimit, kLimit, image, fault), PngResult::Damaged);
    EXPECT_STREQ(fault.reason, "it has more image data than its size holds");
  }
  // The same rows with nothing more are a picture, however their stream holds them: here after
  // a million blocks of nothing, each of which costs the count no more than its 10 bits.
  const PngBytes exact[] = {
      FileOf({HeaderChunk(big), {"IDAT", ZlibStoredThenCopies(Rows(big), 0)}}),
      FileOf({HeaderChunk(big), {"IDAT", ZlibEmptyBlocksThenStored(Rows(big), 1000000)}})};
  for (const PngBytes& png : exact) {
    DecodedImage image;
    PngFault fault;
    EXPECT_EQ(DecodePng(png.data(), png.size(), kLimit, kLimit, image, fault), PngResult::Done)
        << fault.reason;
  }
}

// As the PNG format lets a decoder do, and libpng does: the chunk's text is lost, not the picture.
TEST(PngCodecTest, SkipsAnAncillaryChunkWithABadCrc) {
  const PngBytes good = GreyFile(20, 10);
  std::vector<PngChunk> chunks = ChunksOf(good);
  chunks.insert(chunks.begin() + 1, {"tEXt", {'a', 0, 'b'}});
  PngBytes png = PngFile(chunks);
  png[8 + 25 + 8 + 3] ^= 0x01; // the CRC of tEXt
  DecodedImage image;
  PngFault fault;
  ASSERT_EQ(DecodePng(png.data(), png.size(), kLimit, kLimit, image, fault), PngResult::Done) << fault.reason;
  DecodedImage expected;
  ASSERT_EQ(DecodePng(good.data(), good.size(), kLimit, kLimit, expected, fault), PngResult::Done)
      << fault.reason;
  EXPECT_EQ(image.uPixels, expected.uPixels);
}

// What decoding `png` gives, as the exit status of a child process.
int DecodeResult(const PngBytes& png, int maxSide) {
  DecodedImage image;
  PngFault fault;
  return static_cast<int>(DecodePng(png.data(), png.size(), maxSide, maxSide, image, fault));
}

constexpr std::size_t kHeadroom = std::size_t{48} << 20;

TEST(PngCodecTest, RefusesAHugePictureWithinAFewMegabytes) {
  const LimitedRun run =
      RunWithMemoryLimit(kHeadroom, [] { return DecodeResult(HugeFile(100000, 100000), kLimit); });
  if (!run.ran) {
    GTEST_SKIP() << run.skipReason;
  }
  EXPECT_EQ(run.value, static_cast<int>(PngResult::TooLarge));
}

TEST(PngCodecTest, GivesNoMemoryForAPictureWithinTheLimitsWhosePixelsCannotBeHad) {
  const LimitedRun run =
      RunWithMemoryLimit(kHeadroom, [] { return DecodeResult(HugeFile(20000, 20000), 100000); });
  if (!run.ran) {
    GTEST_SKIP() << run.skipReason;
  }
  EXPECT_EQ(run.value, static_cast<int>(PngResult::NoMemory));
}

} // namespace
