// libpng's side of the codec, given files the shared check would refuse: a warning of a chunk
// that libpng then drops, changing the picture's colours, fails the decode rather than being
// passed over, should the check ever miss one.

#include <string>

#include <gtest/gtest.h>

#include "png/png_rules.h"
#include "png_fixtures.h"

namespace {

struct UncheckedCase {
  const char* name;
  std::vector<PngChunk> before; // the pixels
  const char* reason;
};

TEST(PngCodecLibpngTest, FailsOnAWarningOfAChunkItDropsThatGivesColours) {
  const PngLayout palette{4, 2, 8, kPalette, false};
  const PngLayout grey{4, 2, 8, kGrey, false};
  const PngChunk colours{"PLTE", {0, 0, 0, 255, 255, 255}};
  const UncheckedCase cases[] = {
      {"tRNS before PLTE",
       {HeaderChunk(palette), {"tRNS", {0}}, colours},
       "its tRNS chunk is damaged (out of place)"},
      {"tRNS longer than PLTE",
       {HeaderChunk(palette), colours, {"tRNS", {0, 0, 0}}},
       "its tRNS chunk is damaged (invalid)"},
      {"a grey key of one byte", {HeaderChunk(grey), {"tRNS", {0}}}, "its tRNS chunk is damaged (invalid)"},
  };
  for (const UncheckedCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<PngChunk> chunks = test.before;
    const PngLayout& layout = test.before.size() == 3 ? palette : grey;
    chunks.push_back(
        {"IDAT", ZlibStored(Scanlines(layout, [](int, int) { return std::vector<unsigned>{1}; }))});
    chunks.push_back({"IEND", {}});
    const PngBytes png = PngFile(chunks);
    DecodedImage image;
    PngFault fault;
    EXPECT_EQ(DecodeCheckedPng(png.data(), png.size(), PngHeader{}, 64, 64, image, fault),
              PngResult::Damaged);
    EXPECT_STREQ(fault.reason, test.reason);
  }
}

} // namespace
