/*
 * Runs one of two jobs, chosen by whether a tileset output was asked for: writing that tileset, or
 * making a name table. For a name table the input's bytes pick the reader, and both readers answer
 * the same Made, so the steps after them hardly depend on where the map came from. The list of
 * files to write is settled before the input is read, and its order is then the layout by which
 * each result finds its output. A failure ends the run where it is found, so later steps can take
 * the earlier ones as done.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line/program.h"
#include "png/png_signature.h"
#include "programs/map/arguments.h"
#include "programs/map/from_picture.h"
#include "programs/map/from_tiled.h"
#include "programs/map/made.h"
#include "programs/map/names_output.h"
#include "programs/map/run_files.h"
#include "programs/map/tileset_output.h"
#include "programs/map/written_files.h"
#include "tiled/tiled_map.h"

// zandrel-map makes a screen or a level, drawn as a picture or laid out in Tiled, into a name
// table and its tiles; or writes the Tiled tileset a map is laid out with. Everything is read
// and made before the first file is written, and the outputs are written all together or not
// at all.

const Program kProgram = {
    "zandrel-map",
    "usage: zandrel-map [--base TILES] [--tiles OUT_TILES] [--banks 1|3] [--empty N] [--scale S]\n"
    "                   [--fit] [--show-clashes PICTURE.png] [--palette auto|FILE] [--sprites SHEET.png]\n"
    "                   [--max-tiles N] [--layer NAME] [--format F] [--name NAME] [--pack P]\n"
    "                   [--window COL,ROW[,WxH]] [--metatiles WxH] [--metatile-table FILE]\n"
    "                   INPUT OUTPUT\n"
    "       zandrel-map --tileset OUT.tsx [--scale S] TILES\n",
    "Reads INPUT, a PNG picture of a screen or a map (8 x S pixels a tile) or a Tiled map\n"
    "(.tmx, .tmj or .json: one of --tileset's tileset keeps its gids as the tiles'\n"
    "numbers, any other is drawn from its tilesets' pictures, every visible layer, and\n"
    "read as a picture), and writes its name table as OUTPUT: one byte a cell, row by\n"
    "row (.nam), as source text (.asm, .z80, .s, .c, .h), or with --format bload the\n"
    "whole 32 x 24 screen as MSX-BASIC BLOADs it, or with .rom a 16 KiB MSX2 cartridge\n"
    "that shows the screen (or scrolls through a bigger level with the cursor keys).\n"
    "Cells of the same pixels are one tile,\n"
    "numbered as they first appear.\n"
    "On success only the rows --fit changed are told (status 0); on a failure what failed\n"
    "and why (status 1), and nothing is written.\n"
    "\n"
    "  --base TILES       keep the numbers of this tile set's tiles; new tiles take its\n"
    "                     free ones (the tiles of a map of --tileset's tileset); a\n"
    "                     picture's tile the base lacks needs --tiles\n"
    "  --tiles OUT_TILES  write the tiles too (.sc4 or .tvk); it may be the base; a\n"
    "                     picture needs it, but for bload, rom or a base of all its tiles\n"
    "  --banks 1|3        3: each third of a 32 x 24 screen has its own 256 tiles\n"
    "  --empty N          the tile of an empty cell of a Tiled map (default 0)\n"
    "  --scale S          each pixel of the picture is S x S (1 to 16, default 1; for\n"
    "                     --tileset, default 4)\n"
    "  --fit              take the closest two colours where a row holds more\n"
    "  --show-clashes PICTURE.png  draw the rows that hold more than two colours or one\n"
    "                     off the palette as they are, the rest dimmed\n"
    "  --palette auto     choose the 15 colours that show the picture closest, and fit\n"
    "                     every row to them; prints the mean distance\n"
    "  --sprites SHEET.png  with --palette auto: keep the sprite sheet's colours as\n"
    "                     entries, for zandrel-sprites --palette (given again for each)\n"
    "  --palette FILE     the palette of this tile set\n"
    "  --max-tiles N      merge the closest tiles until each bank uses at most N\n"
    "  --layer NAME       the tile layer of a Tiled map that has several; for a map\n"
    "                     drawn from its tilesets' pictures, the layers to draw\n"
    "                     (given again for each)\n"
    "  --format F         nam, asm, sdas, c, h, bload or rom; else by OUTPUT's ending\n"
    "  --name NAME        the name of the table in source outputs (default OUTPUT's)\n"
    "  --pack P           the name table, or a cartridge's tables, as ZX0 streams: P is\n"
    "                     zx0 or zx0-classic; source outputs name it NAME_names_zx0; not\n"
    "                     for bload\n"
    "  --window COL,ROW   only the 32 x 24 cells from cell COL,ROW of a bigger map;\n"
    "                     COL,ROW,WxH: W x H cells, a level of its own\n"
    "  --metatiles WxH    write blocks of W x H cells as metatile numbers, one byte\n"
    "                     each, at most 256 metatiles (not for bload; 2x2 for rom)\n"
    "  --metatile-table FILE  each metatile's W x H tile numbers, row by row; source\n"
    "                     outputs name it NAME_metatile_table beside NAME_metatiles\n"
    "  --tileset OUT.tsx  write a Tiled tileset of TILES, its picture as OUT.png beside it\n"
    "                     (where no file is, or over an OUT.png --tileset wrote)\n"
    "  -h, --help         print this help\n"
    "      --version      print the version\n",
};

namespace {

// Works from one list of outputs in a fixed order: the name table, the tile files, the metatile
// table if asked for, and last the clash picture if asked for. With three tile files and both
// extras, the indexes are 0, 1 to 3, 4 and 5. A new kind of output must keep to this order here
// and in WrittenFiles.
void MakeNames(const Arguments& arguments) {
  const std::vector<std::string> tilesPaths = TilesPaths(arguments);
  const std::vector<Written> written = WrittenFiles(arguments, tilesPaths);
  // Comes before the input is opened, but can't know the files a Tiled map names; FromTiledMap
  // checks those as it meets them, which is why it takes `written` too.
  RefuseToReplaceWhatIsRead(arguments, written);
  const std::vector<std::uint8_t> bytes = ReadInputFile(arguments.input);
  Made made;
  // The content goes before the name: a PNG picture called level.json is still read as a picture.
  bool picture = HasPngSignature(bytes.data(), bytes.size());
  // Set once, before `picture` may change below, so that messages about a drawn Tiled map still
  // call it the map.
  const char* whole = picture ? "the picture" : "the map";
  if (picture) {
    made = FromPicture(arguments, bytes);
  } else if (const auto syntax = TiledSyntaxOfName(arguments.input)) {
    made = FromTiledMap(arguments, *syntax, bytes, written);
    // A drawn map's tiles are the picture's, made as a picture's are.
    picture = made.drawn;
  } else {
    Fail(arguments.input, "is neither a PNG picture (no PNG signature) nor a Tiled map (.tmx, .tmj, .json)");
  }
  // The table is already cut to --window here, so its size is the window's and not the whole
  // map's.
  RefuseAnotherScreen(arguments, made.table, picture, whole);
  const std::optional<Metatiles> metatiles = MetatilesOf(arguments, made.table, made.drawn, whole);
  std::vector<RunOutput> outputs = OutputsOf(written);
  // The metatiles are made first because the name table's own bytes depend on them.
  outputs[0].bytes = OutputBytes(arguments, made.table, metatiles);
  // Runs no times where no tile file is written; the tiles then stay in the table only.
  for (std::size_t bank = 0; bank < tilesPaths.size(); ++bank) {
    outputs[1 + bank].bytes = TileSetBytes(arguments.tilesKind, made.table.tiles[bank]);
  }
  if (metatiles && arguments.metatileTable != nullptr) {
    // The slot just after the tile files: index 1 with none of them, 2 with one, 4 with three.
    outputs[1 + tilesPaths.size()].bytes = MetatileTableBytes(arguments, *metatiles);
  }
  // Reached only for maps made from pixels, since FromTiled refuses --show-clashes for a map of
  // tile numbers.
  if (arguments.clashPicture != nullptr) {
    if (made.clashPng.empty()) {
      // With no clash there is nothing to draw, so the output is dropped rather than written as an
      // empty file. Taking the last one is right only while the clash picture stays at the end of
      // the list.
      outputs.pop_back();
    } else {
      outputs.back().bytes = made.clashPng;
    }
  }
  WriteOutputs(outputs);
  // Told after the writing, so that the note never speaks of a table that could not be written.
  Tell(made.note);
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  if (arguments.tileset != nullptr) {
    MakeTileset(arguments);
  } else {
    MakeNames(arguments);
  }
  End(EXIT_SUCCESS);
}
