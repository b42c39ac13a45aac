/*
 * Runs zandrel-map for the tests, makes the pictures they feed it and reads back what it wrote.
 * DrawMap turns a function of the cell number into names and draws them with a tile set; Png
 * encodes the picture for a run, whose files come back through LoadTiles and IndicesOf as values
 * to compare. NamesOfDrawing works names out from the pixels alone, so that a test does not hold
 * the program against itself. A failed read or encoding is an EXPECT, which marks the test failed
 * but still returns.
 */
#include "map_cli_fixture.h"

#include <algorithm>
#include <random>

#include "png/png_codec.h"
#include "tileset/tile_set_loader.h"

RunOutcome RunMap(const std::vector<std::string>& args) {
  RunOptions options;
  options.executable = ZANDREL_MAP_EXE;
  return RunZandrel(args, options);
}

TileSet LoadTiles(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  TileSet tiles{};
  EXPECT_TRUE(TileSetOfBytes(bytes.data(), bytes.size(), tiles).has_value()) << path;
  return tiles;
}

TileSet Bricks() { return LoadTiles(std::string(ZANDREL_EXAMPLES) + "/bricks.sc4"); }

std::vector<int> IndicesOf(const IndexedImage& image) {
  std::vector<int> indices;
  // A row packs two pixels to a byte and starts on a whole byte, so an odd width leaves half a
  // byte over: 15 pixels take 8 bytes.
  const std::size_t lineBytes = (static_cast<std::size_t>(image.width) + 1) / 2;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t pair =
          image.uRows[static_cast<std::size_t>(y) * lineBytes + static_cast<std::size_t>(x) / 2];
      // The left pixel of a pair is the high nibble.
      indices.push_back(x % 2 == 0 ? pair >> 4 : pair & 0x0F);
    }
  }
  return indices;
}

Bytes Png(const IndexedImage& image) {
  Bytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;
  return png;
}

Drawn DrawMap(const TileSet& tiles, int width, int height, const std::function<int(int cell)>& name,
              int scale) {
  Drawn drawn;
  for (int cell = 0; cell < width * height; ++cell) {
    drawn.uNames.push_back(static_cast<std::uint8_t>(name(cell)));
  }
  drawn.picture = DrawNames({width, height, drawn.uNames.data(), &tiles, 0}, scale);
  return drawn;
}

Bytes Png(const RgbaImage& image) {
  Bytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(image, png, fault), PngResult::Done) << fault.reason;
  return png;
}

RgbaImage NoiseImage(int width, int height, unsigned seed) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  std::mt19937 random(seed);
  for (int i = 0; i < image.width * image.height; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      image.uRgba.push_back(static_cast<std::uint8_t>(random() & 0xFFu));
    }
    image.uRgba.push_back(255);
  }
  return image;
}

Bytes NoisePng(int width, int height, unsigned seed) {
  Bytes png;
  PngFault fault;
  EXPECT_EQ(EncodePng(NoiseImage(width * 8, height * 8, seed), png, fault), PngResult::Done) << fault.reason;
  return png;
}

Bytes NamesOfDrawing(const RgbaImage& drawn, int bankRows) {
  const int across = drawn.width / 8;
  const int down = drawn.height / 8;
  Bytes names;
  std::vector<std::vector<std::uint8_t>> tiles;
  for (int cy = 0; cy < down; ++cy) {
    if (cy % bankRows == 0) {
      tiles.clear();
    }
    for (int cx = 0; cx < across; ++cx) {
      std::vector<std::uint8_t> cell;
      for (int y = 0; y < 8; ++y) {
        const auto at = (static_cast<std::size_t>(cy * 8 + y) * static_cast<std::size_t>(drawn.width) +
                         static_cast<std::size_t>(cx) * 8) *
                        4;
        cell.insert(cell.end(), drawn.uRgba.begin() + static_cast<std::ptrdiff_t>(at),
                    drawn.uRgba.begin() + static_cast<std::ptrdiff_t>(at + 32));
      }
      const auto found = std::find(tiles.begin(), tiles.end(), cell);
      // Where the cell is new, `found` is the end, so the difference is the number the tile is
      // about to get: with 3 tiles kept, 3. The name must be taken before push_back, which may
      // move the tiles and spoil `found`.
      names.push_back(static_cast<std::uint8_t>(found - tiles.begin()));
      if (found == tiles.end()) {
        tiles.push_back(cell);
      }
    }
  }
  return names;
}
