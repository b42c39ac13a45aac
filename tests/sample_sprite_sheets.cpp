#include "sample_sprite_sheets.h"

#include <random>

namespace {

// A palette of 16 colours that all differ, so that each colour of a screenshot names its index.
void GiveDistinctColours(IndexedImage& picture) {
  for (unsigned i = 0; i < 16; ++i) {
    const unsigned red = i & 7u;
    const unsigned green = (i >> 3) * 5 + 1;
    const unsigned blue = (i * 3) & 7u;
    const auto value = [](unsigned level) { return static_cast<std::uint8_t>((level * 255 + 3) / 7); };
    picture.palette[i] = {value(red), value(green), value(blue), static_cast<std::uint8_t>(i == 0 ? 0 : 255)};
  }
}

IndexedImage Blank(int width, int height) {
  IndexedImage picture;
  picture.width = width;
  picture.height = height;
  picture.uRows.assign(static_cast<std::size_t>(height) * static_cast<std::size_t>((width + 1) / 2), 0);
  GiveDistinctColours(picture);
  return picture;
}

void Put(IndexedImage& picture, int x, int y, int index) {
  std::uint8_t& uByte =
      picture.uRows[static_cast<std::size_t>(y) * static_cast<std::size_t>((picture.width + 1) / 2) +
                    static_cast<std::size_t>(x / 2)];
  uByte = x % 2 == 0 ? static_cast<std::uint8_t>((uByte & 0x0F) | index << 4)
                     : static_cast<std::uint8_t>((uByte & 0xF0) | index);
}

// Frame f of 8 across: each line a run of a, then a | b, then b, the runs moving with the line.
IndexedImage OrLines() {
  IndexedImage picture = Blank(128, 32);
  const int pairs[][2] = {{1, 2}, {4, 8}, {2, 12}, {1, 6}, {8, 3}, {5, 10}, {9, 4}, {3, 4}};
  for (int f = 0; f < 16; ++f) {
    const int a = pairs[f % 8][0];
    int b = pairs[(f + f / 8) % 8][1] & ~a;
    if (b == 0) {
      b = ~a & 0x0F;
    }
    for (int y = 0; y < 16; ++y) {
      const int start = (y + f) % 5;
      const int length = 3 + (y * 7 + f) % 3; // so b shows too
      for (int x = start; x < 16 && x < start + 3 * length; ++x) {
        const int part = (x - start) / length;
        Put(picture, f % 8 * 16 + x, f / 8 * 16 + y, part == 0 ? a : part == 1 ? (a | b) : b);
      }
    }
  }
  return picture;
}

// Lines of 1, 2, 4 and their ORs (3 layers) and of 1, 2, 4, 8 (4 layers), in shapes.
IndexedImage Deep() {
  IndexedImage picture = Blank(96, 16);
  const int sets[][8] = {{1, 2, 4, 0},       {1, 2, 4, 8, 0},     {3, 5, 6, 0},
                         {1, 2, 4, 7, 3, 0}, {15, 1, 2, 4, 8, 0}, {9, 6, 15, 3, 0}};
  for (int f = 0; f < 6; ++f) {
    for (int y = 0; y < 16; ++y) {
      int count = 0;
      while (sets[f][count] != 0) {
        ++count;
      }
      // Every other line takes fewer colours, so the layers' lines differ in number.
      const int used = y % 3 == 2 ? 1 : count;
      for (int x = 1; x < 15; ++x) {
        if ((x + y + f) % 7 != 0) {
          Put(picture, f * 16 + x, y, sets[f][(x + y) % used]);
        }
      }
    }
  }
  return picture;
}

IndexedImage Small() {
  IndexedImage picture = Blank(64, 16);
  std::mt19937 random(7); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same sheet every run
  for (int f = 0; f < 16; ++f) {
    const int a = 1 << (f % 4);
    const int b = 1 << ((f + 1 + f / 4) % 4);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const auto pick = static_cast<unsigned>(random() % 4);
        Put(picture, f % 8 * 8 + x, f / 8 * 8 + y, pick == 0 ? 0 : pick == 1 ? a : pick == 2 ? b : (a | b));
      }
    }
  }
  return picture;
}

IndexedImage Random16() {
  IndexedImage picture = Blank(128, 16);
  std::mt19937 random(29); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same sheet every run
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 128; ++x) {
      Put(picture, x, y, static_cast<int>(random() % 16));
    }
  }
  return picture;
}

// Frame 0 of colour 1; frame 1 of 1, 2 and 3 whose pixels of 1 and 3 are frame 0's, over lines
// of 2 alone, which its layer of colour 1 (frame 0's pattern) leaves empty: there its layer 0
// shows nothing and its CC layer alone shows colour 2.
IndexedImage CcAlone() {
  IndexedImage picture = Blank(32, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool one = y < 8 && (x + y) % 3 == 0;
      if (one) {
        Put(picture, x, y, 1);
      }
      if (y < 8) {
        Put(picture, 16 + x, y, one ? ((x & 1) != 0 ? 3 : 1) : (x % 2 == 0 ? 2 : 0));
      } else if ((x * y) % 5 != 1) {
        Put(picture, 16 + x, y, 2);
      }
    }
  }
  return picture;
}

} // namespace

int IndexAt(const IndexedImage& picture, int x, int y) {
  const std::uint8_t uByte =
      picture.uRows[static_cast<std::size_t>(y) * static_cast<std::size_t>((picture.width + 1) / 2) +
                    static_cast<std::size_t>(x / 2)];
  return x % 2 == 0 ? uByte >> 4 : uByte & 0x0F;
}

std::vector<SampleSheet> SampleSpriteSheets() {
  return {{"or-lines", 16, OrLines()},
          {"deep", 16, Deep()},
          {"small", 8, Small()},
          {"random", 16, Random16()},
          {"cc-alone", 16, CcAlone()}};
}

IndexedImage RandomFewColourSheet(int frames, unsigned seed) {
  IndexedImage picture = Blank(256, (frames + 15) / 16 * 16);
  std::mt19937 random(seed);
  for (int f = 0; f < frames; ++f) {
    int colours[4];
    for (int& colour : colours) {
      colour = static_cast<int>(random() % 15 + 1);
    }
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const auto pick = static_cast<unsigned>(random() % 6);
        Put(picture, f % 16 * 16 + x, f / 16 * 16 + y, pick >= 4 ? 0 : colours[pick]);
      }
    }
  }
  return picture;
}

IndexedImage RepeatedColoursSheet() {
  IndexedImage picture = Blank(32, 16);
  const Rgba black = {0, 0, 0, 255};
  const Rgba grey = {0x92, 0x92, 0x92, 255};
  picture.palette[1] = picture.palette[15] = black;
  picture.palette[6] = picture.palette[8] = grey;
  // Frame 0 of 2, 13 and black; frame 1 of black, grey and 9, drawn with their other entries.
  const int lines[2][3] = {{2, 13, 1}, {15, 8, 9}};
  for (int f = 0; f < 2; ++f) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 15; ++x) {
        Put(picture, f * 16 + x, y, lines[f][(x / 2 + y) % 3]);
      }
    }
  }
  return picture;
}
