// The codec against PngSuite, the conformance pictures libpng ships (tests/data/pngsuite, with
// their README): every colour type and depth, interlaced and not, with tRNS, all five filters
// and the chunks in the orders PNG allows. Each passes the shared check and decodes to the
// pixels stb_image gives, 16-bit samples scaled to 8 bits as both scale them.

#include <string>

#include <gtest/gtest.h>

#include "png/png_codec.h"
#include "png/png_rules.h"
#include "png_decoder.h"

namespace {

const char* const kSuite[] = {
    "basn0g01", "basn0g02", "basn0g04", "basn0g08", "basn0g16", "basn2c08", "basn2c16", "basn3p01",
    "basn3p02", "basn3p04", "basn3p08", "basn4a08", "basn4a16", "basn6a08", "basn6a16",
    // tRNS, with a bKGD each, which the codec leaves unused
    "ftbbn0g01", "ftbbn0g02", "ftbbn0g04", "ftbbn2c16", "ftbbn3p08", "ftbgn2c16", "ftbgn3p08", "ftbrn2c08",
    "ftbwn0g16", "ftbwn3p08", "ftbyn3p08", "ftp0n0g08", "ftp0n2c08", "ftp0n3p08", "ftp1n3p08",
    // interlaced
    "ibasn0g08", "ibasn0g16", "ibasn2c08", "ibasn2c16", "ibasn3p08", "ibasn4a08", "ibasn4a16", "ibasn6a08",
    "ibasn6a16", "iftbbn2c16", "iftbbn3p08", "iftbgn2c16", "iftbgn3p08", "iftbrn2c08", "iftbwn0g16",
    "iftbwn3p08", "iftbyn3p08", "iftp0n0g08", "iftp0n2c08", "iftp0n3p08", "iftp1n3p08",
    "interlaced-ibasn0g01", "interlaced-ibasn0g02", "interlaced-ibasn0g04", "interlaced-ibasn3p01",
    "interlaced-ibasn3p02", "interlaced-ibasn3p04", "interlaced-iftbbn0g01", "interlaced-iftbbn0g02",
    "interlaced-iftbbn0g04"};

constexpr int kLimit = 4096;

// Four bytes a pixel, each index of a palette picture its palette's colour.
Bytes RgbaOf(const DecodedImage& image) {
  if (!image.indexed) {
    return image.uPixels;
  }
  Bytes rgba;
  for (const std::uint8_t uIndex : image.uPixels) {
    const Rgba colour = uIndex < image.palette.size() ? image.palette[uIndex] : Rgba{1, 2, 3, 4};
    rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, colour.alpha});
  }
  return rgba;
}

TEST(PngSuiteTest, PassesTheCheckAndDecodesEveryPictureToTheColoursOfAnotherDecoder) {
  for (const char* name : kSuite) {
    SCOPED_TRACE(name);
    const Bytes png = ReadBytes(std::string(ZANDREL_PNGSUITE) + "/" + name + ".png");
    ASSERT_FALSE(png.empty());
    PngHeader header;
    PngFault fault;
    EXPECT_EQ(CheckPngFile(png.data(), png.size(), kLimit, kLimit, header, fault), PngResult::Done)
        << fault.reason;
    DecodedImage image;
    ASSERT_EQ(DecodePng(png.data(), png.size(), kLimit, kLimit, image, fault), PngResult::Done)
        << fault.reason;
    const DecodedPng expected = DecodeWithStbScaled(png);
    ASSERT_FALSE(expected.rgba.empty());
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(image.indexed, header.colourType == kPaletteColourType);
    EXPECT_EQ(RgbaOf(image), expected.rgba);
  }
}

} // namespace
