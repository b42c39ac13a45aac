/*
 * Makes a PNG sprite sheet into sprite tables, source text or a cartridge, or reorders a tile
 * set's palette to suit a sheet. main hands the parsed arguments to MakeSprites or
 * OrderTilePalette, and both take the same path: refuse outputs that clash with files being read,
 * load, compute, fill in the bytes of the planned outputs, and call WriteOutputs last. That order
 * must be kept, since a failure at an earlier step then leaves the existing outputs as they were.
 * The helpers report trouble through Fail and go on as if it never returns, so their callers
 * receive only finished values.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "cartridge/sprite_cartridge.h"
#include "command_line/program.h"
#include "command_line/quoted.h"
#include "command_line/reasons.h"
#include "command_line/tile_set_input.h"
#include "command_line/tile_set_names.h"
#include "platform/file_system.h"
#include "png/png_codec.h"
#include "run_files/run_files.h"
#include "sheet_messages.h"
#include "sprite_set/palette_order.h"
#include "sprite_set/sprite_preview.h"
#include "sprite_set/sprite_set.h"
#include "sprite_set/sprite_sheet.h"
#include "sprite_set/sprite_tables.h"
#include "tables/table.h"
#include "tables/text_tables.h"

// zandrel-sprites makes a sprite sheet into screen 4's sprites, each frame a stack of layers
// whose colours OR where they overlap, in the fewest layers its lines allow; or orders a tile
// set's palette so that the sheet takes fewer. Everything is read and made before the first
// file is written.

const Program kProgram = {
    "zandrel-sprites",
    "usage: zandrel-sprites [--size 8|16] [--palette auto|FILE] [--transparent RRGGBB] [--max-layers N]\n"
    "                       [--format F] [--name NAME] [--pack zx0|zx0-classic] [--preview PICTURE.png]\n"
    "                       INPUT OUTPUT\n"
    "       zandrel-sprites --order-palette SET OUT [--size 8|16] [--palette FILE] [--transparent RRGGBB]\n"
    "                       INPUT\n",
    "Reads INPUT, a PNG sprite sheet of frames of 16 x 16 (or 8 x 8) pixels read left to\n"
    "right, top to bottom, and writes screen 4's sprites of it as OUTPUT: each frame a stack\n"
    "of layers at the same place, layer 0 with CC clear and the others with CC set, so that a\n"
    "pixel shows the OR of the colours of its layers, in the fewest layers its lines allow.\n"
    "One line on standard error counts the frames, sprites and patterns (status 0); on a\n"
    "failure one line says what failed and why (status 1), and nothing is written.\n"
    "\n"
    "  --size 8|16           the frames' side (default 16)\n"
    "  --palette auto        the sheet's own colours, at most 15, in the order of the\n"
    "                        fewest layers, written as the table NAME_palette\n"
    "  --palette FILE        the colours, a tile set or a PNG of 16 palette entries, that\n"
    "                        the sheet's colours are matched to (default a palette\n"
    "                        picture's own, else the MSX2's); a pixel of entry 0's colour\n"
    "                        that no other entry holds is transparent\n"
    "  --transparent RRGGBB  a key colour, no entry's, whose pixels are transparent\n"
    "  --max-layers N        the most layers a frame may take, 1 to 8 (default 4)\n"
    "  --format F            spr (.spr, the patterns), spc (.spc, the colour table), asm\n"
    "                        (.asm .z80), sdas (.s), c or h; rom (.rom), a 16 KiB MSX2\n"
    "                        cartridge that shows every frame, page after page every two\n"
    "                        seconds; else by OUTPUT's ending\n"
    "  --name NAME           what the tables' names start with (default OUTPUT's)\n"
    "  --pack P              each table as one ZX0 stream, zx0 or zx0-classic; in source\n"
    "                        text only the tables it makes smaller\n"
    "  --preview PICTURE.png also draw every frame as the VDP shows it, beside its layers\n"
    "  --order-palette SET   write the tile set SET as OUT with the palette order that\n"
    "                        lowers INPUT's layers, its tiles renumbered to show as before\n"
    "  -h, --help            print this help\n"
    "      --version         print the version\n",
};

namespace {

using Palette = std::array<Levels, kPaletteColours>;

DecodedImage ReadPicture(const char* path) {
  const std::vector<std::uint8_t> bytes = ReadInputFile(path);
  // The signature is tested apart from decoding, so that a file of another kind gets a plain
  // message instead of a decoder's fault.
  if (!HasPngSignature(bytes.data(), bytes.size())) {
    Fail(path, "is not a PNG picture (no PNG signature)");
  }
  DecodedImage image;
  PngFault fault;
  if (DecodePng(bytes.data(), bytes.size(), kMaxSheetSide, kMaxSheetSide, image, fault) != PngResult::Done) {
    Fail(path, fault.reason);
  }
  return image;
}

Palette PaletteOfTiles(const TileSet& tiles) {
  Palette palette{};
  for (int i = 0; i < kPaletteColours; ++i) {
    palette[static_cast<std::size_t>(i)] = LevelsOfEntry(tiles.uPalette, i);
  }
  return palette;
}

// --palette FILE: a tile set of any kind, or a PNG picture whose palette gives the 16 colours.
std::optional<Palette> GivenPalette(const char* path) {
  // No path stays nullopt, leaving the choice to the caller: OrderTilePalette falls back to the
  // tile set's own palette, while MakeSprites passes the absence on to ReadSpriteSheet.
  if (path == nullptr) {
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes = ReadInputFile(path);
  // The content decides the kind, not the file's name. These bytes serve only this test, as both
  // loaders below are given the path again.
  if (!HasPngSignature(bytes.data(), bytes.size())) {
    return PaletteOfTiles(LoadTileSetOrFail(path));
  }
  const DecodedImage image = ReadPicture(path);
  // Entries are taken by number, which a picture without a palette does not have. A longer palette
  // is accepted, but only its first 16 entries are used.
  if (!image.indexed || image.palette.size() < kPaletteColours) {
    Fail(path, "a picture gives the palette only where it is a palette picture of at least 16 entries");
  }
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = LevelsOf(image.palette[i]);
  }
  return palette;
}

// Turns a refused sheet into a failure that names the file, for both jobs.
SpriteSheet SheetOf(const char* path, const DecodedImage& image, int size, const SheetColours& colours) {
  SpriteSheet sheet;
  SheetFault fault;
  if (const SheetResult result = ReadSpriteSheet(image, size, colours, sheet, fault);
      result != SheetResult::Read) {
    Fail(path, SheetRefusal(result, fault, size).c_str());
  }
  return sheet;
}

// --palette auto: the sheet's own colours, in the order first met; the entries past them
// black, which only gives black more entries.
Palette OwnColours(const char* path, const DecodedImage& image, int size, const std::optional<Levels>& key) {
  std::vector<Levels> colours;
  SheetFault fault;
  if (const SheetResult result = ColoursOfSheet(image, size, colours, fault); result != SheetResult::Read) {
    Fail(path, SheetRefusal(result, fault, size).c_str());
  }
  // The key stands for transparency and needs no entry, so it goes before the count: a sheet of 16
  // colours, one of them the key, still fits as 15.
  if (key) {
    colours.erase(std::remove(colours.begin(), colours.end(), *key), colours.end());
  }
  if (colours.size() >= kPaletteColours) {
    Fail(path, ("has " + std::to_string(colours.size()) +
                " colours at the MSX2's levels; --palette auto numbers at most 15, one an entry")
                   .c_str());
  }
  Palette palette{};
  // Colours start at entry 1, as entry 0 is kept for transparency: three colours fill entries 1 to
  // 3. The check above keeps the copy in bounds, since 15 colours end exactly at entry 15.
  std::copy(colours.begin(), colours.end(), palette.begin() + 1);
  return palette;
}

// The palette as the VDP's palette registers take it: 0RRR0BBB, 00000GGG an entry.
Table PaletteTable(const Palette& palette) {
  std::vector<std::uint8_t> bytes;
  for (const Levels levels : palette) {
    // Red and blue share the first byte and green has the second: red 7, green 3, blue 5 become
    // 0x75 0x03. Sixteen entries make 32 bytes.
    bytes.push_back(static_cast<std::uint8_t>(RedLevel(levels) << 4 | BlueLevel(levels)));
    bytes.push_back(static_cast<std::uint8_t>(GreenLevel(levels)));
  }
  return {"palette", bytes, "colour", 2};
}

// A file the run reads, and what it is to the run: "the sprite sheet".
struct ReadFile {
  // Null where the option was not given, such as no --palette; RefuseToReplaceRead skips such an
  // entry.
  const char* path;
  const char* what;
};

// No output may take the place of a file the run reads, however each is spelled: "the preview
// would replace sheet.png, the sprite sheet".
void RefuseToReplaceRead(const char* output, const char* role, const std::vector<ReadFile>& read) {
  for (const ReadFile& input : read) {
    if (input.path != nullptr && AreSameFile(output, input.path)) {
      Fail(output, (std::string(role) + " would replace " + Quoted(input.path) + ", " + input.what).c_str());
    }
  }
}

// The outputs of a sheet, their bytes still to be made.
std::vector<RunOutput> SheetOutputs(const Arguments& arguments) {
  const bool rom = arguments.format == SpriteFormat::Rom;
  const FileKind bytes = rom ? FileKind::Cartridge : FileKind::Data;
  std::vector<RunOutput> outputs = {
      {arguments.output,
       "the output",
       WhatIsWritten(rom ? "an MSX cartridge" : "sprite tables", TextStyleOf(arguments.format)),
       WritesFormat("zandrel-sprites", TextStyleOf(arguments.format), bytes),
       {}}};
  if (arguments.preview != nullptr) {
    // The preview must stay second, after the main output, because MakeSprites fills the bytes by
    // position: outputs[0] and outputs[1].
    outputs.push_back({arguments.preview, "the preview", "a PNG picture", Writes{FileKind::Png}, {}});
  }
  return outputs;
}

// The cartridge that shows every frame, in the sheet's colours.
std::vector<std::uint8_t> CartridgeBytes(const Arguments& arguments, const SpriteSet& set,
                                         const SpriteSheet& sheet) {
  // Checked before the tables are built, and blamed on the input, since it is the sheet that has
  // too many frames.
  if (set.frames.size() > kCartridgeFrames) {
    Fail(arguments.input, ("has " + std::to_string(set.frames.size()) +
                           " frames; a cartridge shows at most " + std::to_string(kCartridgeFrames))
                              .c_str());
  }
  // The tables are taken by position, so this function and OutputBytes both depend on the order
  // SpriteTables gives them: patterns, colours, numbers, frames.
  const std::vector<Table> tables = SpriteTables(set);
  SpriteCartridgeTables shown;
  shown.size = set.size;
  shown.patterns = tables[0].bytes;
  shown.colours = tables[1].bytes;
  shown.numbers = tables[2].bytes;
  shown.frames = tables[3].bytes;
  for (std::size_t i = 0; i < sheet.palette.size(); ++i) {
    // The same two-byte layout as PaletteTable, written in place: entry 3 goes to bytes 6 and 7.
    // The colours come from the sheet, so after --palette auto they are in the reordered numbering
    // that the patterns were made with.
    const Levels levels = sheet.palette[i];
    shown.palette[2 * i] = static_cast<std::uint8_t>(RedLevel(levels) << 4 | BlueLevel(levels));
    shown.palette[2 * i + 1] = static_cast<std::uint8_t>(GreenLevel(levels));
  }
  const Cartridge cartridge = SpriteCartridge(shown);
  // Null data is the sign that the tables do not fit; the size they needed goes into the message.
  if (cartridge.rom.data == nullptr) {
    Fail(arguments.output, CartridgeTooLarge(cartridge.needed).c_str());
  }
  std::vector<std::uint8_t> bytes(cartridge.rom.size);
  std::copy_n(cartridge.rom.data.get(), cartridge.rom.size, bytes.begin());
  return bytes;
}

// Gives the bytes of the main output in one of three shapes: a cartridge, one bare table, or
// source text that holds every table.
std::vector<std::uint8_t> OutputBytes(const Arguments& arguments, const SpriteSet& set,
                                      const SpriteSheet& sheet) {
  if (arguments.format == SpriteFormat::Rom) {
    return CartridgeBytes(arguments, set, sheet);
  }
  std::vector<Table> tables = SpriteTables(set);
  // Added before the packing below, so the palette can be packed like the other tables. Only
  // source text gets this far with auto: ParseArguments refuses it for spr and spc, and a
  // cartridge has returned above with its own copy of the palette.
  if (arguments.autoPalette) {
    tables.push_back(PaletteTable(sheet.palette));
  }
  // A file of one table is the stream asked for; in source text each table's name tells
  // whether it is packed, so a table is packed only where that makes it smaller.
  if (arguments.format == SpriteFormat::Spr || arguments.format == SpriteFormat::Spc) {
    if (arguments.pack) {
      tables = PackedTables(tables, *arguments.pack);
    }
    // The index is used after packing, so PackedTables has to keep the tables in their order.
    return tables[arguments.format == SpriteFormat::Spr ? 0 : 1].bytes;
  }
  if (arguments.pack) {
    tables = PackedWhereSmaller(tables, *arguments.pack);
  }
  const std::string side = std::to_string(set.size);
  TextAbout about;
  about.what = "MSX screen 4 sprites of " + side + " x " + side + " pixels, a frame a stack of layers";
  about.maker = "zandrel-sprites";
  about.measures = {{"frame_count", set.frames.size()}, {"sprite_size", static_cast<std::size_t>(set.size)}};
  // Only asm, sdas, c and h reach this line, which is what allows TextStyleOf's result to be
  // dereferenced. A new format without a text style must return earlier, as spr, spc and rom do.
  const FileBytes text = TablesText(*TextStyleOf(arguments.format), arguments.name, tables, about);
  std::vector<std::uint8_t> bytes(text.size);
  std::copy_n(text.data.get(), text.size, bytes.begin());
  return bytes;
}

void MakeSprites(const Arguments& arguments) {
  const std::vector<ReadFile> read = {{arguments.input, "the sprite sheet"},
                                      {arguments.palette, "the palette file"}};
  // The refusals need nothing but the names, so they come before the sheet is decoded.
  RefuseToReplaceRead(arguments.output, "the output", read);
  if (arguments.preview != nullptr) {
    RefuseToReplaceRead(arguments.preview, "the preview", read);
  }
  std::vector<RunOutput> outputs = SheetOutputs(arguments);
  RefuseOutputsInTheWay(outputs);
  const DecodedImage image = ReadPicture(arguments.input);
  // With auto the colours are gathered from the sheet itself, less the key. Otherwise this may be
  // nullopt, when no --palette was given.
  const std::optional<Palette> palette =
      arguments.autoPalette ? OwnColours(arguments.input, image, arguments.size, arguments.transparent)
                            : GivenPalette(arguments.palette);
  // The key is passed beside the palette because OwnColours has left it out: its pixels have to be
  // read as transparent, not looked up as a colour.
  SpriteSheet sheet = SheetOf(arguments.input, image, arguments.size, {palette, arguments.transparent});
  if (arguments.autoPalette) {
    // OrderPalette needs a sheet that already has numbers, so the sheet is read in the order its
    // colours were met and renumbered afterwards. From here on sheet.palette holds the order to
    // write, and the local palette is out of date.
    sheet = RenumberedSheet(sheet, OrderPalette(sheet)); // the own colours in the order of the fewest layers
  }
  SpriteSet set;
  SpriteFault fault;
  // The layer limit applies to each frame; a refusal is put into words with the frame size and the
  // limit that was asked for.
  if (const SpriteResult result = MakeSpriteSet(sheet, arguments.maxLayers, set, fault);
      result != SpriteResult::Made) {
    Fail(arguments.input, SpriteRefusal(result, fault, sheet.size, arguments.maxLayers).c_str());
  }
  // Tables of no sprite cannot be loaded: the runtime's zandrel_sprite_patterns takes 1 to 2048
  // bytes, and C has no array of none; such a sheet is most likely a mistake of its
  // transparency. A cartridge loads nothing for it and shows its frames, empty.
  if (set.patterns.empty() && arguments.format != SpriteFormat::Rom) {
    Fail(arguments.input, "every pixel is transparent, so there is no sprite to write (the runtime loads 1 "
                          "to 2048 bytes of patterns); check the sheet's alpha and --transparent");
  }
  outputs[0].bytes = OutputBytes(arguments, set, sheet);
  if (arguments.preview != nullptr) {
    PngFault pngFault;
    // Encoded before WriteOutputs, so a preview that cannot be made also stops the main output. It
    // is drawn from the same set and sheet as the tables.
    if (EncodePng(DrawSprites(set, sheet), outputs[1].bytes, pngFault) != PngResult::Done) {
      Fail(arguments.preview, pngFault.reason);
    }
  }
  WriteOutputs(outputs);
  // Told after the write, so the counts are not announced for files still to be written.
  Tell(std::string(kProgram.name) + ": " + Summary(set) + "\n");
}

// Writes OUT, SET in the palette order that lowers INPUT's layers, of OUT's kind.
void OrderTilePalette(const Arguments& arguments) {
  const char* out = arguments.output;
  // OUT's name alone picks the kind written. SET's kind plays no part, so a TVK set can be written
  // out as SC4.
  const std::optional<TileKind> kind = TileKindOfName(out);
  if (!kind) {
    FailUsage("OUT of --order-palette is a tile set, ending in .sc4 or .tvk, not", out);
  }
  RefuseToReplaceRead(out, "the output",
                      {{arguments.input, "the sprite sheet"},
                       {arguments.orderPalette, "the tile set of --order-palette"},
                       {arguments.palette, "the palette file"}});
  std::vector<RunOutput> outputs = {{out,
                                     "the output",
                                     *kind == TileKind::Sc4 ? "an SC4 tile set" : "a TVK tile set",
                                     WritesTileSet(*kind),
                                     {}}};
  RefuseOutputsInTheWay(outputs);
  const TileSet tiles = LoadTileSetOrFail(arguments.orderPalette);
  const std::optional<Palette> given = GivenPalette(arguments.palette);
  // The sheet's colours are matched to the --palette file where one is given, else to SET's own
  // palette. The order found is then applied to SET by entry number, so a given palette should
  // number its colours as SET does.
  const SpriteSheet sheet = SheetOf(arguments.input, ReadPicture(arguments.input), arguments.size,
                                    {given ? given : PaletteOfTiles(tiles), arguments.transparent});
  const Renumbering order = OrderPalette(sheet);
  // The order worked out from the sheet is applied to the whole tile set, and the same order is
  // used for the count told below.
  const TileSet ordered = RenumberedTiles(tiles, order);
  outputs[0].bytes = TileSetBytes(*kind, ordered);
  WriteOutputs(outputs);
  // Both counts are of the same sheet, first with KeptOrder as the baseline and then with the
  // order just written, so the line shows what the reordering gained.
  Tell(std::string(kProgram.name) + ": layers " + std::to_string(SheetLayers(sheet, KeptOrder())) +
       " before, " + std::to_string(SheetLayers(sheet, order)) + " after\n");
}

} // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = ParseArguments(argc, TakeArguments(argc, argv));
  // This pointer alone chooses the job, as ParseArguments has already refused table options given
  // along with --order-palette.
  if (arguments.orderPalette != nullptr) {
    OrderTilePalette(arguments);
  } else {
    MakeSprites(arguments);
  }
  End(EXIT_SUCCESS);
}
