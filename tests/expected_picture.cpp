#include "expected_picture.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPatternsAt = 32;
constexpr std::size_t kColoursAt = 32 + 2048;

void SetRows(Bytes& sc4, int tile, const std::array<std::uint8_t, 8>& patterns,
             const std::array<std::uint8_t, 8>& colours) {
  for (std::size_t row = 0; row < 8; ++row) {
    const std::size_t at = static_cast<std::size_t>(tile) * 8 + row;
    sc4[kPatternsAt + at] = patterns[row];
    sc4[kColoursAt + at] = colours[row];
  }
}

std::uint8_t Level(int bits) { return static_cast<std::uint8_t>(std::lround(bits * 255.0 / 7.0)); }

std::string Describe(const Pixel& pixel) {
  std::ostringstream text;
  text << '(' << int{pixel[0]} << ',' << int{pixel[1]} << ',' << int{pixel[2]} << ',' << int{pixel[3]} << ')';
  return text.str();
}

std::string Describe(int index) { return "index " + std::to_string(index); }

// Whether the picture of `width` x `height` pixels, pixel `at` from the top left (row by row)
// being `found(at)`, is at `scale` the one whose pixel (x, y) at scale 1 is `expected(x, y)`.
template <typename Expected, typename Found>
::testing::AssertionResult Compare(int scale, int width, int height, Expected expected, Found found) {
  if (width != 128 * scale || height != 128 * scale) {
    return ::testing::AssertionFailure() << width << " x " << height << " pixels at scale " << scale;
  }
  std::vector<decltype(expected(0, 0))> unscaled;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      unscaled.push_back(expected(x, y));
    }
  }
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      const auto pixel = found(at);
      const int unscaledAt = y / scale * 128 + x / scale;
      const auto& wanted = unscaled[static_cast<std::size_t>(unscaledAt)];
      if (pixel != wanted && ++wrong <= 5) {
        first << "\n  pixel (" << x << ", " << y << ") is " << Describe(pixel) << ", not "
              << Describe(wanted);
      }
    }
  }
  if (wrong > 0) {
    return ::testing::AssertionFailure()
           << wrong << " pixels differ at scale " << scale << ":" << first.str();
  }
  return ::testing::AssertionSuccess();
}

} // namespace

Bytes KnownTilesSc4() {
  Bytes sc4(4128);
  for (std::size_t i = kPatternsAt; i < sc4.size(); ++i) {
    sc4[i] = static_cast<std::uint8_t>(i * 37 + i / 97);
  }
  const std::uint8_t palette[32] = {
      0x77, 0x07, // 0: white, but transparent all the same
      0x70, 0x00, // 1: red
      0x07, 0x00, // 2: blue
      0x00, 0x07, // 3: green
      0x12, 0x03, // 4: levels 1, 3, 2
      0x45, 0x06, // 5: levels 4, 6, 5
      0xFF, 0xF8, // 6: red and blue at 7, green at 0, the bits that mean nothing set
      0x31, 0x14, 0x62, 0x25, 0x53, 0x36, 0x24, 0x41, 0x16, 0x52, 0x35, 0x63, 0x44, 0x44, // 7-13
      0x66, 0x06,                                                                         // 14: grey
      0x77, 0x07,                                                                         // 15: white
  };
  std::copy(std::begin(palette), std::end(palette), sc4.begin());
  SetRows(sc4, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
          {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x00}); // set rows
  SetRows(sc4, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
          {0xF3, 0xF3, 0x0F, 0x01, 0x02, 0x03, 0x04, 0x10}); // clear rows
  SetRows(sc4, 2, {0x80, 0x01, 0xA5, 0x5A, 0xF0, 0x0F, 0xC3, 0x3C},
          {0x12, 0x21, 0x40, 0x04, 0x56, 0x65, 0xF6, 0x6F}); // mixed rows
  SetRows(sc4, 17, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
          {0xF5, 0x5F, 0xF5, 0x5F, 0xF5, 0x5F, 0xF5, 0x5F}); // column 1 of row 1
  SetRows(sc4, 255, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
          {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60}); // the last tile
  return sc4;
}

int ExpectedIndex(const Bytes& sc4, int x, int y) {
  const int tile = y / 8 * 16 + x / 8;
  const int tileRow = tile * 8 + y % 8;
  const auto row = static_cast<std::size_t>(tileRow);
  const bool set = (sc4[kPatternsAt + row] & (0x80 >> (x % 8))) != 0;
  const std::uint8_t colour = sc4[kColoursAt + row];
  return set ? colour >> 4 : colour & 0x0F;
}

Pixel ExpectedColour(const Bytes& sc4, int index) {
  const std::uint8_t first = sc4[2 * static_cast<std::size_t>(index)];
  const std::uint8_t second = sc4[2 * static_cast<std::size_t>(index) + 1];
  const std::uint8_t alpha = index == 0 ? 0 : 255;
  return {Level((first >> 4) & 7), Level(second & 7), Level(first & 7), alpha};
}

Pixel ExpectedPixel(const Bytes& sc4, int x, int y) { return ExpectedColour(sc4, ExpectedIndex(sc4, x, y)); }

::testing::AssertionResult IsPictureOf(const Bytes& sc4, int scale, int width, int height,
                                       const std::uint8_t* rgba) {
  return Compare(
      scale, width, height, [&](int x, int y) { return ExpectedPixel(sc4, x, y); },
      [&](std::size_t at) {
        const std::uint8_t* pixel = rgba + at * 4;
        return Pixel{pixel[0], pixel[1], pixel[2], pixel[3]};
      });
}

::testing::AssertionResult IsIndexedPictureOf(const Bytes& sc4, int scale, int width, int height,
                                              const std::uint8_t* indices) {
  return Compare(
      scale, width, height, [&](int x, int y) { return ExpectedIndex(sc4, x, y); },
      [&](std::size_t at) { return int{indices[at]}; });
}
