// Draws the example tile sets and writes each one twice, as its SC4 file and as the TVK file
// that must come of it. Both files are made from the same pixels and colours, each in its own
// layout, so that a conversion of the one is checked against the drawing rather than against
// another conversion. Beside them it writes a screen laid out with the bricks, as the Tiled map
// level.tmx over the tileset bricks-tiles.tsx, which zandrel-map writes (doc/testing.md tells
// how that and the screen's picture level.png are made), and two sprite sheets for
// zandrel-sprites in the same palette: hero.png, a character of 16 x 16 frames as RGBA, and
// bullets.png, shots of 8 x 8 frames as a palette picture. Last, a level bigger than a
// screen: the Tiled map world.tmx, of 48 x 32 tiles of 16 x 16 pixels, which holds its tileset
// of one picture, world-tiles.png, for zandrel-map to draw. The PNG files are written here,
// their pixels in stored deflate blocks, so that their bytes depend on nothing but the drawing.
// The output is the same on every run:
//
//   draw_examples DIRECTORY    writes font.sc4, font.tvk, bricks.sc4, bricks.tvk, level.tmx,
//                              hero.png, bullets.png, world-tiles.png and world.tmx there

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPatternCount = 256;
constexpr std::size_t kPatternRows = 8;
constexpr std::size_t kRowPixels = 8;

// The sixteen colours of the MSX2 palette, by number.
enum Colour : std::uint8_t {
  kTransparent,
  kBlack,
  kMediumGreen,
  kLightGreen,
  kDarkBlue,
  kLightBlue,
  kDarkRed,
  kCyan,
  kMediumRed,
  kLightRed,
  kDarkYellow,
  kLightYellow,
  kDarkGreen,
  kMagenta,
  kGrey,
  kWhite
};

struct Level {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The palette an MSX2 starts with, in levels of 0 to 7.
constexpr Level kPalette[16] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7},
                                {5, 1, 1}, {2, 6, 7}, {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4},
                                {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};

struct Row {
  std::array<bool, kRowPixels> set{}; // left to right
  std::uint8_t ink = kWhite;          // the colour of the set pixels
  std::uint8_t paper = kBlack;        // the colour of the clear ones
};
using Pattern = std::array<Row, kPatternRows>;
using Drawing = std::array<Pattern, kPatternCount>;

// Sets the pixels of `row` from a picture of them, '#' for a set pixel, from column `left` on.
void DrawRow(Row& row, const char* picture, std::size_t left = 0) {
  for (std::size_t x = 0; picture[x] != '\0' && left + x < kRowPixels; ++x) {
    row.set[left + x] = picture[x] == '#';
  }
}

void Draw(Pattern& pattern, const std::array<const char*, kPatternRows>& picture) {
  for (std::size_t y = 0; y < kPatternRows; ++y) {
    DrawRow(pattern[y], picture[y]);
  }
}

void Paint(Pattern& pattern, std::uint8_t ink, std::uint8_t paper) {
  for (Row& row : pattern) {
    row.ink = ink;
    row.paper = paper;
  }
}

struct Glyph {
  char code;
  std::array<const char*, 7> rows;
};

// Digits and capitals of 5 by 7 pixels.
constexpr Glyph kGlyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
};

// The glyphs at their ASCII codes, one pixel in from the left, on dark blue; the ink runs from
// yellow at the top to red at the bottom.
Drawing DrawFont() {
  constexpr std::uint8_t kInks[kPatternRows] = {kLightYellow, kLightYellow, kDarkYellow, kDarkYellow,
                                                kLightRed,    kLightRed,    kMediumRed,  kMediumRed};
  Drawing font{};
  for (Pattern& pattern : font) {
    for (std::size_t y = 0; y < kPatternRows; ++y) {
      pattern[y].ink = kInks[y];
      pattern[y].paper = kDarkBlue;
    }
  }
  for (const Glyph& glyph : kGlyphs) {
    Pattern& pattern = font[static_cast<unsigned char>(glyph.code)];
    for (std::size_t y = 0; y < glyph.rows.size(); ++y) {
      DrawRow(pattern[y], glyph.rows[y], 1);
    }
  }
  return font;
}

struct Picture {
  std::size_t pattern;
  std::array<const char*, kPatternRows> rows;
  std::uint8_t ink;
  std::uint8_t paper;
};

// Vertical stripes, a chequerboard, a diagonal from the top left, and a top left corner.
constexpr Picture kPictures[] = {
    {48,
     {"#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#."},
     kWhite,
     kMagenta},
    {49,
     {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"},
     kWhite,
     kBlack},
    {50,
     {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"},
     kLightGreen,
     kBlack},
    {51,
     {"###.....", "##......", "#.......", "........", "........", "........", "........", "........"},
     kLightYellow,
     kDarkRed},
};

// Walls of three kinds of brick, a tile of each colour, colour stripes, and a few pictures
// that tell left from right and top from bottom.
Drawing DrawBricks() {
  constexpr std::array<const char*, kPatternRows> kWall = {"#######.", "#######.", "#######.", "........",
                                                           "###.####", "###.####", "###.####", "........"};
  struct Brick {
    std::uint8_t lit;
    std::uint8_t shaded;
    std::uint8_t mortar;
  };
  constexpr Brick kBricks[] = {
      {kLightRed, kMediumRed, kGrey}, {kLightBlue, kDarkBlue, kGrey}, {kMediumGreen, kDarkGreen, kBlack}};
  constexpr std::uint8_t kRainbow[kPatternRows] = {kMediumRed,  kLightRed, kDarkYellow, kLightYellow,
                                                   kLightGreen, kCyan,     kLightBlue,  kMagenta};

  Drawing bricks{};
  for (std::size_t kind = 0; kind < 3; ++kind) {
    Pattern& wall = bricks[1 + kind];
    Draw(wall, kWall);
    Paint(wall, kBricks[kind].shaded, kBricks[kind].mortar);
    // The top row of each brick catches the light.
    wall[0].ink = kBricks[kind].lit;
    wall[4].ink = kBricks[kind].lit;
  }
  for (std::size_t colour = 0; colour < 16; ++colour) {
    Pattern& tile = bricks[16 + colour];
    Draw(tile,
         {"########", "########", "########", "########", "########", "########", "########", "########"});
    Paint(tile, static_cast<std::uint8_t>(colour), kBlack);
  }
  for (std::size_t shift = 0; shift < kPatternRows; ++shift) {
    Pattern& stripes = bricks[32 + shift];
    for (std::size_t y = 0; y < kPatternRows; ++y) {
      DrawRow(stripes[y], "########");
      stripes[y].ink = kRainbow[(y + shift) % kPatternRows];
    }
  }
  for (const Picture& picture : kPictures) {
    Draw(bricks[picture.pattern], picture.rows);
    Paint(bricks[picture.pattern], picture.ink, picture.paper);
  }
  return bricks;
}

void PutPalette(std::FILE* file) {
  for (const Level& level : kPalette) {
    std::fputc(level.red << 4 | level.blue, file);
    std::fputc(level.green, file);
  }
}

// A row as the one byte that a block of the file gives it.
using RowByte = int (*)(const Row&);

// The leftmost pixel in bit 7; the ink in the high nibble.
int Sc4Pixels(const Row& row) {
  int bits = 0;
  for (std::size_t x = 0; x < kRowPixels; ++x) {
    bits |= row.set[x] ? 0x80 >> x : 0;
  }
  return bits;
}
int Sc4Colours(const Row& row) { return row.ink << 4 | row.paper; }

// The leftmost pixel in bit 0; the ink in the low nibble.
int TvkPixels(const Row& row) {
  int bits = 0;
  for (std::size_t x = 0; x < kRowPixels; ++x) {
    bits |= row.set[x] ? 1 << x : 0;
  }
  return bits;
}
int TvkColours(const Row& row) { return row.paper << 4 | row.ink; }

void PutRows(std::FILE* file, const Drawing& drawing, RowByte byteOf) {
  for (const Pattern& pattern : drawing) {
    for (const Row& row : pattern) {
      std::fputc(byteOf(row), file);
    }
  }
}

void PutSc4(std::FILE* file, const Drawing& drawing) {
  PutPalette(file);
  PutRows(file, drawing, Sc4Pixels);
  PutRows(file, drawing, Sc4Colours);
}

// The header, the patterns, the colours, a zero, the palette and 256 zeros.
void PutTvk(std::FILE* file, const Drawing& drawing) {
  std::fputs("TAVIK", file);
  std::fputc(0x01, file);
  std::fputc(0x00, file);
  PutRows(file, drawing, TvkPixels);
  PutRows(file, drawing, TvkColours);
  std::fputc(0x00, file);
  PutPalette(file);
  for (int zero = 0; zero < 256; ++zero) {
    std::fputc(0x00, file);
  }
}

// A screen of 32 x 24 cells of the bricks: walls of red brick round it, a floor of green brick
// under a rainbow, two ledges of blue brick and the four pictures in the air; tile 0, black,
// everywhere else.
constexpr int kScreenWidth = 32;
constexpr int kScreenHeight = 24;

int LevelTile(int x, int y) {
  constexpr int kRedBrick = 1;
  constexpr int kBlueBrick = 2;
  constexpr int kGreenBrick = 3;
  constexpr int kStripes = 32;
  constexpr int kFirstPicture = 48;
  if (y < 2 || x == 0 || x == kScreenWidth - 1) {
    return kRedBrick;
  }
  if (y >= 21) {
    return kGreenBrick;
  }
  if (y == 20) {
    return kStripes + x % 8;
  }
  if ((y == 14 && x >= 4 && x < 12) || (y == 9 && x >= 18 && x < 27)) {
    return kBlueBrick;
  }
  if (y == 5 && x >= 6 && x < 10) {
    return kFirstPicture + x - 6;
  }
  return 0;
}

// The screen as Tiled saves a map of one layer in CSV; a cell's gid is its tile number + 1,
// the tileset's first gid.
void PutLevel(std::FILE* file) {
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"%d\" "
               "height=\"%d\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"2\" "
               "nextobjectid=\"1\">\n"
               " <tileset firstgid=\"1\" source=\"bricks-tiles.tsx\"/>\n"
               " <layer id=\"1\" name=\"screen\" width=\"%d\" height=\"%d\">\n"
               "  <data encoding=\"csv\">\n",
               kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool last = x + 1 == kScreenWidth && y + 1 == kScreenHeight;
      std::fprintf(file, "%d%s", LevelTile(x, y) + 1, last ? "" : ",");
    }
    std::fputc('\n', file);
  }
  std::fputs("</data>\n </layer>\n</map>\n", file);
}

// A sprite sheet: frames of side x side pixels, `across` to a row of the sheet, each pixel a
// colour number, 0 where it is no sprite.
struct Sheet {
  int side = 0;
  int across = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Where pixel (x, y) of the sheet lies in `pixels`.
std::size_t At(const Sheet& sheet, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) + static_cast<std::size_t>(x);
}

Sheet MakeSheet(int side, int across, int frames) {
  Sheet sheet;
  sheet.side = side;
  sheet.across = across;
  sheet.width = side * across;
  sheet.height = side * ((frames + across - 1) / across);
  sheet.pixels.assign(At(sheet, 0, sheet.height), kTransparent);
  return sheet;
}

// Draws into frame `frame` from a picture of its lines, from line `top` on: a hexadecimal
// digit is that colour, any other character leaves the pixel as it is. `mirrored` draws it
// right to left.
void DrawFrame(Sheet& sheet, int frame, int top, const std::vector<const char*>& lines,
               bool mirrored = false) {
  const int left = frame % sheet.across * sheet.side;
  const int up = frame / sheet.across * sheet.side;
  for (std::size_t y = 0; y < lines.size(); ++y) {
    for (int x = 0; lines[y][x] != '\0' && x < sheet.side; ++x) {
      const char c = lines[y][x];
      const int colour = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (colour >= 0) {
        const int column = left + (mirrored ? sheet.side - 1 - x : x);
        const int line = up + top + static_cast<int>(y);
        sheet.pixels[At(sheet, column, line)] = static_cast<std::uint8_t>(colour);
      }
    }
  }
}

// A small hero of 16 x 16, walking right, then left, then again with a sword. A line of its
// own shows at most two colours, so the first six frames take two layers; where the hand
// holds the sword, the shirt's light blue, the hand's light red and the blade's grey meet on
// a line that no two layers OR into, so the last six take three.
Sheet DrawHero() {
  const std::vector<const char*> body = {
      "................", //
      ".....66666......", // hair, dark red
      "....6666666.....", //
      "....69999996....", // the face, light red
      "....99919919....", // the eyes
      "....99999999....", //
      ".....999999.....", //
      "......9999......", //
      "....55555555....", // the shirt, light blue
      "...5555555555...", //
      "...9555555559...", // the hands
      "....44444444....", // the trousers, dark blue
  };
  const std::vector<const char*> legs[] = {
      {"....444..444....", "....444..444....", "...1111..1111...", "................"},
      {"...444....444...", "..444......444..", ".1111......1111.", "................"},
      {".....444444.....", "......4444......", ".....111111.....", "................"},
  };
  const std::vector<const char*> sword = {
      ".............e..", // the blade, grey, held up beside the front hand
      ".............e..", //
      ".............e..", //
      ".............e..", //
      "............eee.", // the guard
      ".............e..", // the grip, in the hand
  };
  constexpr int kSteps = 3;
  Sheet sheet = MakeSheet(16, 6, 12);
  for (int armed = 0; armed < 2; ++armed) {
    for (int facing = 0; facing < 2; ++facing) {
      for (int step = 0; step < kSteps; ++step) {
        const int frame = armed * 6 + facing * kSteps + step;
        const bool left = facing == 1;
        DrawFrame(sheet, frame, 0, body, left);
        DrawFrame(sheet, frame, static_cast<int>(body.size()), legs[step], left);
        if (armed == 1) {
          DrawFrame(sheet, frame, 5, sword, left);
        }
      }
    }
  }
  return sheet;
}

// Shots of 8 x 8: a white ball ringed in light red, a laser bolt of yellow and white, and a
// fireball of red and yellows in two turns.
Sheet DrawBullets() {
  const std::vector<const char*> frames[] = {
      {"........", "..9999..", ".9ffff9.", ".9ffff9.", ".9ffff9.", ".9ffff9.", "..9999..", "........"},
      {"........", "........", "........", "bbbbbbbb", "ffffffff", "bbbbbbbb", "........", "........"},
      {"...88...", "..8aa8..", ".8abba8.", "8abbbba8", "8abbbba8", ".8abba8.", "..8aa8..", "...88..."},
      {"..8..8..", ".8aaaa8.", "8abbbba8", ".abbbba.", ".abbbba.", "8abbbba8", ".8aaaa8.", "..8..8.."},
  };
  Sheet sheet = MakeSheet(8, 4, 4);
  for (int frame = 0; frame < 4; ++frame) {
    DrawFrame(sheet, frame, 0, frames[frame]);
  }
  return sheet;
}

// The tiles of a level bigger than a screen, each 16 x 16 (2 x 2 cells of the MSX), 4 to a
// row of the tileset's picture: sky, a cloud, grass over earth, earth, brick, water, a coin
// and a bush, lit where it meets no sky. Every line of every 8 x 8 block shows at most two colours, so the
// drawn level is one that screen 4 shows exactly, on the MSX2's palette.
enum WorldTile { kSky, kCloud, kGrass, kEarth, kBrick, kWater, kCoin, kBush, kWorldTiles };

Sheet DrawWorldTiles() {
  const std::vector<const char*> tiles[kWorldTiles] = {
      {"5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555",
       "5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555",
       "5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555",
       "5555555555555555"},
      {"5555555555555555", "5555555555555555", "5555555555555555", "55555fffff555555", "555fffffffff5555",
       "55fffffffffff555", "5fffffffffffff55", "5fffffffffffffff", "ffffffffffffffff", "5fffffffffffff55",
       "55fffffffffff555", "5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555",
       "5555555555555555"},
      {"3333333333333333", "3233323332333233", "2222222222222222", "2c22c22c22c22c22", "cccccccccccccccc",
       "aaaaaaaaaaaaaaaa", "aaa6aaaaaaa6aaaa", "aaaaaaaaaaaaaaaa", "aaaaaa6aaaaaaa6a", "aaaaaaaaaaaaaaaa",
       "a6aaaaaaa6aaaaaa", "aaaaaaaaaaaaaaaa", "aaaa6aaaaaaaa6aa", "aaaaaaaaaaaaaaaa", "aaaaaaa6aaaaaaaa",
       "aaaaaaaaaaaaaaaa"},
      {"aaaaaaaaaaaaaaaa", "aa6aaaaaaa6aaaaa", "aaaaaaaaaaaaaaaa", "aaaaa6aaaaaaaa6a", "aaaaaaaaaaaaaaaa",
       "6aaaaaaaa6aaaaaa", "aaaaaaaaaaaaaaaa", "aaa6aaaaaaaa6aaa", "aaaaaaaaaaaaaaaa", "aaaaaaa6aaaaaaaa",
       "aaaaaaaaaaaaaaaa", "a6aaaaaaaa6aaaaa", "aaaaaaaaaaaaaaaa", "aaaaa6aaaaaaa6aa", "aaaaaaaaaaaaaaaa",
       "aaaaaaaaaaaaaaaa"},
      {"9999999e9999999e", "8888888e8888888e", "8888888e8888888e", "eeeeeeeeeeeeeeee", "999e9999999e9999",
       "888e8888888e8888", "888e8888888e8888", "eeeeeeeeeeeeeeee", "9999999e9999999e", "8888888e8888888e",
       "8888888e8888888e", "eeeeeeeeeeeeeeee", "999e9999999e9999", "888e8888888e8888", "888e8888888e8888",
       "eeeeeeeeeeeeeeee"},
      {"5555555555555555", "5555ffff5555ffff", "ffff7777ffff7777", "7777777777777777", "7777447777774477",
       "4444444444444444", "4444444444444444", "4447444444474444", "4444444444444444", "4444444444444444",
       "4444444744444444", "4444444444444444", "4444444444444444", "4744444444474444", "4444444444444444",
       "4444444444444444"},
      {"5555555555555555", "5555555555555555", "5555555555555555", "55555bbbbbb55555", "5555bbbbbbbb5555",
       "555bbbbbbbbbb555", "555bbbbbbbbbb555", "555bbbbbbbbbb555", "555bbbbbbbbbb555", "555bbbbbbbbbb555",
       "555bbbbbbbbbb555", "5555bbbbbbbb5555", "55555bbbbbb55555", "5555555555555555", "5555555555555555",
       "5555555555555555"},
      {"5555555555555555", "5555555555555555", "5555555555555555", "5555555555555555", "5555555ccc555555",
       "55555ccccccc5555", "5555cccccccccc55", "555ccccccccccc55", "55ccccccccccccc5", "5cccccccccccccc5",
       "5cccccccccccccc5", "cccccccccccccccc", "cc3ccccc3ccccc3c", "cccccccccccccccc", "cccccccccccccccc",
       "cccccccccccccccc"},
  };
  Sheet sheet = MakeSheet(16, 4, kWorldTiles);
  for (int tile = 0; tile < kWorldTiles; ++tile) {
    DrawFrame(sheet, tile, 0, tiles[tile]);
  }
  return sheet;
}

// The level: 48 x 32 tiles of 16 x 16, six screens of the MSX and more. Hills of grass over
// earth, a pool of water, three ledges of brick with coins over them, clouds and bushes.
constexpr int kWorldWidth = 48;
constexpr int kWorldHeight = 32;

int GroundOf(int x) { return 24 + (x / 6) % 3 - (x / 13) % 2; }

int WorldTileAt(int x, int y) {
  struct Ledge {
    int row;
    int from;
    int to;
  };
  constexpr Ledge kLedges[] = {{17, 7, 13}, {12, 28, 35}, {18, 37, 44}};
  constexpr int kPoolFrom = 20;
  constexpr int kPoolTo = 24;
  const int ground = GroundOf(x);
  if (y == ground && x >= kPoolFrom && x < kPoolTo) {
    return kWater;
  }
  if (y == ground) {
    return kGrass;
  }
  if (y > ground) {
    return kEarth;
  }
  for (const Ledge& ledge : kLedges) {
    if (x >= ledge.from && x < ledge.to) {
      if (y == ledge.row) {
        return kBrick;
      }
      if (y == ledge.row - 2 && x % 2 == 0) {
        return kCoin;
      }
    }
  }
  if (y == ground - 1 && (x == 3 || x == 17 || x == 33 || x == 46)) {
    return kBush;
  }
  if ((y == 3 && (x == 4 || x == 5 || x == 27)) || (y == 5 && (x == 15 || x == 40 || x == 41)) ||
      (y == 8 && x == 22)) {
    return kCloud;
  }
  return kSky;
}

// The level as Tiled saves a map that holds its tileset, of one picture, and one layer in CSV.
void PutWorld(std::FILE* file) {
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"%d\" "
               "height=\"%d\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"2\" "
               "nextobjectid=\"1\">\n"
               " <tileset firstgid=\"1\" name=\"world\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"%d\" "
               "columns=\"4\">\n"
               "  <image source=\"world-tiles.png\" width=\"64\" height=\"32\"/>\n"
               " </tileset>\n"
               " <layer id=\"1\" name=\"world\" width=\"%d\" height=\"%d\">\n"
               "  <data encoding=\"csv\">\n",
               kWorldWidth, kWorldHeight, kWorldTiles, kWorldWidth, kWorldHeight);
  for (int y = 0; y < kWorldHeight; ++y) {
    for (int x = 0; x < kWorldWidth; ++x) {
      const bool last = x + 1 == kWorldWidth && y + 1 == kWorldHeight;
      std::fprintf(file, "%d%s", WorldTileAt(x, y) + 1, last ? "" : ",");
    }
    std::fputc('\n', file);
  }
  std::fputs("</data>\n </layer>\n</map>\n", file);
}

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
    }
  }
  return ~crc;
}

void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of `raw` in stored blocks, which every inflater reads and which need no
// choice of how to compress.
Bytes StoredZlib(const Bytes& raw) {
  constexpr std::size_t kBlock = 65535;
  Bytes stream = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t size = std::min(kBlock, raw.size() - at);
    const bool last = at + size == raw.size();
    stream.push_back(last ? 1 : 0);
    stream.push_back(static_cast<std::uint8_t>(size));
    stream.push_back(static_cast<std::uint8_t>(size >> 8));
    stream.push_back(static_cast<std::uint8_t>(~size));
    stream.push_back(static_cast<std::uint8_t>(~size >> 8));
    stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                  raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  PutBigEndian(stream, b << 16 | a);
  return stream;
}

// round(level * 255 / 7), the value zandrel-preview draws a level as.
std::uint8_t ValueOfLevel(int level) { return static_cast<std::uint8_t>((level * 255 + 3) / 7); }

// The sheet as a PNG: a palette picture of 4 bits a pixel, the MSX2 palette with colour 0
// transparent, or an RGBA picture of the palette's colours.
Bytes SheetPng(const Sheet& sheet, bool indexed) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBigEndian(header, static_cast<std::uint32_t>(sheet.width));
  PutBigEndian(header, static_cast<std::uint32_t>(sheet.height));
  header.insert(header.end(), {static_cast<std::uint8_t>(indexed ? 4 : 8),
                               static_cast<std::uint8_t>(indexed ? 3 : 6), 0, 0, 0});
  PutChunk(png, "IHDR", header);
  Bytes raw;
  for (int y = 0; y < sheet.height; ++y) {
    raw.push_back(0); // no filter
    const std::uint8_t* line = &sheet.pixels[At(sheet, 0, y)];
    for (int x = 0; x < sheet.width; ++x) {
      const Level& level = kPalette[line[x]];
      if (indexed && x % 2 == 0) {
        raw.push_back(static_cast<std::uint8_t>(line[x] << 4));
      } else if (indexed) {
        raw.back() = static_cast<std::uint8_t>(raw.back() | line[x]);
      } else {
        raw.insert(raw.end(), {ValueOfLevel(level.red), ValueOfLevel(level.green), ValueOfLevel(level.blue),
                               static_cast<std::uint8_t>(line[x] == kTransparent ? 0 : 255)});
      }
    }
  }
  if (indexed) {
    Bytes palette;
    for (const Level& level : kPalette) {
      palette.insert(palette.end(),
                     {ValueOfLevel(level.red), ValueOfLevel(level.green), ValueOfLevel(level.blue)});
    }
    PutChunk(png, "PLTE", palette);
    PutChunk(png, "tRNS", {0});
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

template <typename Put> bool WriteFile(const std::string& path, Put put) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file != nullptr) {
    put(file);
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) == 0 && written) {
      return true;
    }
  }
  std::fprintf(stderr, "draw_examples: cannot write %s\n", path.c_str());
  return false;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: draw_examples DIRECTORY\n", stderr);
    return 1;
  }
  const struct {
    const char* name;
    Drawing drawing;
  } examples[] = {{"font", DrawFont()}, {"bricks", DrawBricks()}};
  const std::string directory = std::string(argv[1]) + "/";
  for (const auto& example : examples) {
    const std::string path = directory + example.name;
    if (!WriteFile(path + ".sc4", [&](std::FILE* file) { PutSc4(file, example.drawing); }) ||
        !WriteFile(path + ".tvk", [&](std::FILE* file) { PutTvk(file, example.drawing); })) {
      return 1;
    }
  }
  const struct {
    const char* name;
    Bytes png;
  } sheets[] = {{"hero.png", SheetPng(DrawHero(), false)},
                {"bullets.png", SheetPng(DrawBullets(), true)},
                {"world-tiles.png", SheetPng(DrawWorldTiles(), true)}};
  for (const auto& sheet : sheets) {
    const auto put = [&](std::FILE* file) { std::fwrite(sheet.png.data(), 1, sheet.png.size(), file); };
    if (!WriteFile(directory + sheet.name, put)) {
      return 1;
    }
  }
  return WriteFile(directory + "level.tmx", PutLevel) && WriteFile(directory + "world.tmx", PutWorld) ? 0 : 1;
}
