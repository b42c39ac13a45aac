/*
 * Checks the exact wording of two kinds of message: the note on tiles merged to meet a limit, and
 * the place named for a pixel of a picture or of a Tiled map. Both tests are tables: a case holds
 * the input and the whole expected text, and one loop compares that text with what the function
 * returns. The map cases share one small scene and changed copies of it, reached by pointer, so
 * the scenes and the lists of layer names must outlive the table.
 */
#include "programs/map/map_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(MergeNoteTest, TellsEachBankAgainstTheDrawing) {
  struct Case {
    const char* what;
    int bankCount;
    std::vector<int> before;
    std::vector<int> after;
    std::vector<double> meanBefore;
    std::vector<double> meanAfter;
    const char* text;
  };
  // Means are told with two decimals: 2.104 and 3.6249 read 2.10 and 3.62, and their difference of
  // 1.5209 reads 1.52. A fall is told as a positive number, 4.50 to 4.25 as 0.25. With three banks
  // each has its own line and 8 rows, and one that already holds exactly 256 tiles is left as it
  // is.
  const Case cases[] = {
      {"one bank merged",
       1,
       {700},
       {256},
       {2.104},
       {3.6249},
       "zandrel-map: level.png: --max-tiles 256: the picture used 700 tiles, now 256; the mean CIEDE2000 "
       "distance of its opaque pixels to the drawing rose by 1.52, from 2.10 to 3.62\n"},
      {"nearer the drawing",
       1,
       {300},
       {256},
       {4.5},
       {4.25},
       "zandrel-map: level.png: --max-tiles 256: the picture used 300 tiles, now 256; the mean CIEDE2000 "
       "distance of its opaque pixels to the drawing fell by 0.25, from 4.50 to 4.25\n"},
      {"three banks, one left",
       3,
       {100, 300, 256},
       {100, 256, 256},
       {0, 1, 0},
       {0, 2, 0},
       "zandrel-map: level.png: --max-tiles 256: third 1 (rows 0 to 7) used 100 tiles, left as they are\n"
       "zandrel-map: level.png: --max-tiles 256: third 2 (rows 8 to 15) used 300 tiles, now 256; the mean "
       "CIEDE2000 distance of its opaque pixels to the drawing rose by 1.00, from 1.00 to 2.00\n"
       "zandrel-map: level.png: --max-tiles 256: third 3 (rows 16 to 23) used 256 tiles, left as they are\n"},
  };
  for (const Case& c : cases) {
    MergeReport report;
    report.bankCount = c.bankCount;
    // The four vectors of a case must be of one length, that of bankCount, since `before` alone
    // sets how many entries are filled.
    for (std::size_t bank = 0; bank < c.before.size(); ++bank) {
      report.before[bank] = c.before[bank];
      report.after[bank] = c.after[bank];
      report.meanBefore[bank] = c.meanBefore[bank];
      report.meanAfter[bank] = c.meanAfter[bank];
    }
    EXPECT_EQ(MergeNote("level.png", kPictureSource, 256, report), c.text) << c.what;
  }
}

// A map of 2 x 1 cells of 16 x 16 pixels, three layers over two tilesets.
TiledScene Scene() {
  TiledScene scene;
  scene.width = 2;
  scene.height = 1;
  scene.tileWidth = 16;
  scene.tileHeight = 16;
  scene.tilesets.resize(2);
  scene.tilesets[0].firstGid = 1;
  scene.tilesets[0].place = "the tileset at line 3";
  scene.tilesets[1].firstGid = 65;
  scene.tilesets[1].place = "the tileset at line 4";
  const auto layer = [](const char* name, bool visible, std::vector<std::uint32_t> gids, int line) {
    TiledLayer made;
    made.name = name;
    made.visible = visible;
    made.gids = std::move(gids);
    made.place = "layer \"" + std::string(name) + "\" at line " + std::to_string(line);
    return made;
  };
  // Layers run from bottom to top. Ground's gids 3 and 5 are tiles 2 and 4 of the tileset from gid
  // 1, gid 70 is tile 70 - 65 = 5 of the other, and 0 is an empty cell.
  scene.layers = {layer("Ground", true, {3, 5}, 5), layer("Over", true, {0, 0x80000000u | 70}, 6),
                  layer("Hidden", false, {9, 9}, 7)};
  return scene;
}

TEST(PixelInTest, NamesTheCellOfAPictureOrTheMapsOwnCellLayerAndTile) {
  const TiledScene scene = Scene();
  const std::vector<std::string> all;
  const std::vector<std::string> ground = {"Ground"};
  const std::vector<std::string> hidden = {"Hidden", "Ground"};
  TiledScene bare = scene;
  // Ground alone is kept and both its cells are emptied, which leaves no tile to name.
  bare.layers.resize(1);
  bare.layers[0].gids = {0, 0};
  TiledScene moved = scene;
  moved.layers[1].offsetX = -16;
  struct Case {
    MapSource source;
    int scale;
    PixelPlace pixel;
    const char* text;
  };
  // A picture's cells are 8 pixels times the scale: (19, 10) at scale 1 gives 19 / 8 = 2 and 10 /
  // 8 = 1, (50, 23) at scale 3 gives 50 / 24 = 2 and 23 / 24 = 0. A map's cells are its own 16 x
  // 16, rounded down, so that x -13 lies in cell -1 and not 0.
  const Case cases[] = {
      {kPictureSource, 1, {19, 10}, "pixel (19, 10) in cell (2, 1)"},
      {kPictureSource, 3, {50, 23}, "pixel (50, 23) in cell (2, 0)"},
      {{&scene, &all},
       1,
       {3, 4},
       "the map's pixel (3, 4) in its cell (0, 0), where layer \"Ground\" at line 5 shows tile 2 of the "
       "tileset at line 3"},
      // The top layer with a tile, its flip bits no part of the number, in the second tileset.
      {{&scene, &all},
       1,
       {20, 15},
       "the map's pixel (20, 15) in its cell (1, 0), where layer \"Over\" at line 6 shows tile 5 of the "
       "tileset at line 4"},
      {{&scene, &ground},
       1,
       {20, 15},
       "the map's pixel (20, 15) in its cell (1, 0), where layer \"Ground\" at line 5 shows tile 4 of the "
       "tileset at line 3"},
      {{&scene, &hidden},
       1,
       {3, 4},
       "the map's pixel (3, 4) in its cell (0, 0), where layer \"Hidden\" at line 7 shows tile 8 of the "
       "tileset at line 3"},
      {{&bare, &all}, 1, {3, 4}, "the map's pixel (3, 4) in its cell (0, 0), where no layer has a tile"},
      // A layer moved a cell left draws the map from cell -1, the drawing's first pixel the map's
      // (-16, 0); the layer's cell 1 lies in the map's cell 0.
      {{&moved, &all}, 1, {3, 4}, "the map's pixel (-13, 4) in its cell (-1, 0), where no layer has a tile"},
      {{&moved, &all},
       1,
       {19, 4},
       "the map's pixel (3, 4) in its cell (0, 0), where layer \"Over\" at line 6 in its cell (1, 0) shows "
       "tile 5 of the tileset at line 4"},
      {{&moved, &all},
       1,
       {35, 4},
       "the map's pixel (19, 4) in its cell (1, 0), where layer \"Ground\" at line 5 shows tile 4 of the "
       "tileset at line 3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelIn(c.source, c.scale, c.pixel), c.text);
  }
}

} // namespace
