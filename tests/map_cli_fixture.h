#pragma once

// What the command-line tests of zandrel-map share: running the program, the examples' tiles,
// maps drawn with them, and the fixture.

#include <functional>
#include <string>
#include <vector>

#include "picture/tile_picture.h"
#include "png/image.h"
#include "run_zandrel.h"
#include "test_files.h"

RunOutcome RunMap(const std::vector<std::string>& args);

TileSet LoadTiles(const std::string& path);

// The tile set of examples/bricks.sc4.
TileSet Bricks();

// The colour index of every pixel of an indexed picture.
std::vector<int> IndicesOf(const IndexedImage& image);

Bytes Png(const IndexedImage& image);
Bytes Png(const RgbaImage& image);

// A map of `width` x `height` cells drawn with `tiles`, names given by `name`.
struct Drawn {
  std::vector<std::uint8_t> uNames;
  IndexedImage picture;
};

Drawn DrawMap(const TileSet& tiles, int width, int height, const std::function<int(int cell)>& name,
              int scale = 1);

// A picture of `width` x `height` pixels, each a random opaque colour.
RgbaImage NoiseImage(int width, int height, unsigned seed);

// A picture of `width` x `height` cells, each pixel a random opaque colour.
Bytes NoisePng(int width, int height, unsigned seed);

// The names of a drawn screen read apart from the program: its 8 x 8 cells, those of the same
// pixels one tile, numbered as they first appear in each third (in the whole map for one bank).
Bytes NamesOfDrawing(const RgbaImage& drawn, int bankRows);

class MapCliTest : public FileTest {
protected:
  void Write(const std::string& name, const std::string& text) {
    WriteBytes(Path(name), Bytes(text.begin(), text.end()));
  }

  // The picture drawn again from the names and tiles a run wrote.
  std::vector<int> DrawnAgain(const std::string& names, const std::vector<std::string>& tiles, int width,
                              int height) {
    const Bytes uNames = ReadBytes(Path(names));
    EXPECT_EQ(uNames.size(), static_cast<std::size_t>(width * height));
    std::vector<TileSet> sets;
    sets.reserve(tiles.size());
    for (const std::string& name : tiles) {
      sets.push_back(LoadTiles(Path(name)));
    }
    return IndicesOf(DrawNames({width, height, uNames.data(), sets.data(), tiles.size() == 1 ? 0 : 8}, 1));
  }
};
