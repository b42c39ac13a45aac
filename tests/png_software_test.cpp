#include "png/png_software.h"

#include <gtest/gtest.h>

#include "png/png_codec.h"
#include "png_fixtures.h"

namespace {

constexpr char kMark[] = "zandrel-map --tileset";

PngBytes SmallPicture() {
  IndexedImage image;
  image.width = 8;
  image.height = 8;
  image.uRows.assign(32, 0x12);
  PngBytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;
  return png;
}

TEST(PngSoftwareTest, MarksAPictureThatStillDecodesAsBefore) {
  const PngBytes plain = SmallPicture();
  PngBytes marked = plain;
  ASSERT_TRUE(AddSoftwareText(marked, kMark));

  EXPECT_FALSE(HasSoftwareText(plain.data(), plain.size(), kMark));
  EXPECT_TRUE(HasSoftwareText(marked.data(), marked.size(), kMark));
  const std::vector<PngChunk> chunks = ChunksOf(marked);
  ASSERT_GE(chunks.size(), 2u);
  EXPECT_EQ(chunks[1].type, "tEXt");
  EXPECT_TRUE(chunks[1].crcGood);
  DecodedImage before;
  DecodedImage after;
  PngFault fault;
  ASSERT_EQ(DecodePng(plain.data(), plain.size(), 8, 8, before, fault), PngResult::Done);
  ASSERT_EQ(DecodePng(marked.data(), marked.size(), 8, 8, after, fault), PngResult::Done) << fault.reason;
  EXPECT_EQ(after.uPixels, before.uPixels);
}

TEST(PngSoftwareTest, TakesOnlyItsOwnWholeMark) {
  PngBytes marked = SmallPicture();
  ASSERT_TRUE(AddSoftwareText(marked, kMark));
  const std::size_t text = 8 + 25 + 8; // the signature, IHDR, then the chunk's length and type
  PngBytes damaged = marked;
  damaged[text + 10] ^= 0x20; // a letter of the mark in another case
  PngBytes other = SmallPicture();
  ASSERT_TRUE(AddSoftwareText(other, "zandrel-map"));
  const PngBytes cases[] = {damaged, other, Cut(marked, text + 4),
                            PngBytes(marked.begin() + 1, marked.end())};
  for (const PngBytes& png : cases) {
    EXPECT_FALSE(HasSoftwareText(png.data(), png.size(), kMark));
  }
  PngBytes notPng = {1, 2, 3};
  EXPECT_FALSE(AddSoftwareText(notPng, kMark));
  EXPECT_EQ(notPng, (PngBytes{1, 2, 3}));
}

} // namespace
