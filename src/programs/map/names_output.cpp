/*
 * Turns a finished name table, or the metatiles made from it, into the bytes of the chosen output
 * format, and refuses runs whose sizes do not suit. RefuseBrokenMetatiles needs only the map's
 * size, so it can run early; MetatilesOf then makes the metatiles that OutputBytes and
 * MetatileTableBytes take. OutputBytes does not check the size of a screen itself, so
 * RefuseAnotherScreen has to come before it. Refusals go through Fail or FailUsage, and the code
 * after them counts on their not returning.
 */
#include "programs/map/names_output.h"

#include "cartridge/cartridge.h"
#include "command_line/program.h"
#include "names/window.h"
#include "run_files/run_files.h"
#include "tables/table.h"
#include "tables/text_tables.h"
#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"
#include "zx0/zx0_pack.h"
#include <algorithm>
#include <array>
#include <string>

namespace {

// The whole screen: the name table (a level's first window), each third's tiles (the same
// tiles in every third where there is one bank).
std::vector<std::uint8_t> ScreenBytes(const NameTable& table) {
  std::array<TileSet, kScreenThirds> thirds{};
  for (std::size_t third = 0; third < kScreenThirds; ++third) {
    // With one bank the index stays at 0, which repeats its tiles in each third.
    thirds[third] = table.tiles[table.bankCount == 1 ? 0 : third];
  }
  // WriteScreenBload gets a bare pointer without a length, so the buffer must have its full size
  // before the call.
  std::vector<std::uint8_t> bytes(kBloadFileSize);
  const std::vector<std::uint8_t> uScreen = WindowOfNames(table.uNames, table.width, Window{});
  WriteScreenBload(thirds, uScreen.data(), bytes.data());
  return bytes;
}

// A level bigger than a screen, which the cartridge shows a window of.
bool IsLevel(const NameTable& table) {
  // At least a screen both ways and larger in one: 64 x 24 is a level, 32 x 24 is a plain screen,
  // and 64 x 20 is neither. Three banks rule a level out whatever its size.
  return table.bankCount == 1 && table.width >= kScreenWidth && table.height >= kScreenHeight &&
         (table.width != kScreenWidth || table.height != kScreenHeight);
}

} // namespace

std::vector<std::uint8_t> OutputBytes(const Arguments& arguments, const NameTable& table,
                                      const std::optional<Metatiles>& metatiles) {
  if (arguments.format == NamesFormat::Nam) {
    // Only the metatiles' numbers go out here, without the table of what each is made of;
    // MetatileTableBytes gives that.
    const std::vector<std::uint8_t>& uBytes = metatiles ? metatiles->uNumbers : table.uNames;
    return arguments.pack ? PackZx0(uBytes.data(), uBytes.size(), *arguments.pack) : uBytes;
  }
  if (arguments.format == NamesFormat::Bload) {
    return ScreenBytes(table);
  }
  if (arguments.format == NamesFormat::Rom) {
    const std::vector<std::uint8_t> screen = ScreenBytes(table);
    // The cartridge takes the screen as it lies in video memory, so the BLOAD header in front is
    // stepped over.
    const std::uint8_t* vram = screen.data() + kBloadHeaderSize;
    // Metatiles count only for a level. A map of exactly one screen becomes a ScreenCartridge even
    // where metatiles were made, as its names are already in the screen's bytes.
    const Cartridge cartridge =
        metatiles && IsLevel(table)
            ? MetatileLevelCartridge(vram, metatiles->uNumbers, metatiles->uTable, metatiles->width,
                                     metatiles->height, arguments.pack)
        : IsLevel(table) ? LevelCartridge(vram, table.uNames, table.width, table.height, arguments.pack)
                         : ScreenCartridge(vram, arguments.pack);
    // No data means that the cartridge did not fit, and `needed` then says how large it would be.
    // This is the final check; the one in RefuseAnotherScreen only knows a lower bound.
    if (cartridge.rom.data == nullptr) {
      Fail(arguments.output, CartridgeTooLarge(cartridge.needed).c_str());
    }
    std::vector<std::uint8_t> bytes(cartridge.rom.size);
    std::copy_n(cartridge.rom.data.get(), cartridge.rom.size, bytes.begin());
    return bytes;
  }
  std::vector<Table> tables;
  TextAbout about;
  about.maker = "zandrel-map";
  if (metatiles) {
    // The length of one metatile's entry in the table: 2 x 2 tiles make 4 numbers.
    const std::size_t blockCells =
        static_cast<std::size_t>(metatiles->blockWidth) * static_cast<std::size_t>(metatiles->blockHeight);
    // The numbers are grouped by rows of the map and the table by metatile, so each group in the
    // text is one thing a reader can find.
    tables = {{"metatiles", metatiles->uNumbers, "row", static_cast<std::size_t>(metatiles->width)},
              {"metatile_table", metatiles->uTable, "metatile", blockCells}};
    about.what = "an MSX screen 4 level of " + std::to_string(metatiles->width) + " x " +
                 std::to_string(metatiles->height) + " metatiles of " +
                 std::to_string(metatiles->blockWidth) + " x " + std::to_string(metatiles->blockHeight) +
                 " tiles";
    about.measures = {{"metatiles_width", static_cast<std::size_t>(metatiles->width)},
                      {"metatiles_height", static_cast<std::size_t>(metatiles->height)},
                      {"metatile_width", static_cast<std::size_t>(metatiles->blockWidth)},
                      {"metatile_height", static_cast<std::size_t>(metatiles->blockHeight)},
                      {"metatile_count", static_cast<std::size_t>(metatiles->count)}};
  } else {
    tables = {{"names", table.uNames, "row", static_cast<std::size_t>(table.width)}};
    about.what = "an MSX screen 4 name table of " + std::to_string(table.width) + " x " +
                 std::to_string(table.height) + " tiles";
    about.measures = {{"names_width", static_cast<std::size_t>(table.width)},
                      {"names_height", static_cast<std::size_t>(table.height)}};
  }
  // Packing comes after the description and measures are set, so these still tell the map's size
  // in cells or metatiles and not the packed length.
  if (arguments.pack) {
    tables = PackedTables(tables, *arguments.pack);
  }
  // TextStyleOf's result is used without a check, so the formats that are not text must have
  // returned by now.
  const FileBytes text = TablesText(*TextStyleOf(arguments.format), arguments.name, tables, about);
  std::vector<std::uint8_t> bytes(text.size);
  std::copy_n(text.data.get(), text.size, bytes.begin());
  return bytes;
}

void RefuseBrokenMetatiles(const Arguments& arguments, int width, int height, const char* whole) {
  // A width of 0 means that no metatiles were asked for. It is tested first, which also keeps the
  // remainder from dividing by it. Both sides must divide: 32 x 23 cells are refused for metatiles
  // of 2 x 2, since 23 leaves 1.
  if (arguments.metatileWidth == 0 ||
      (width % arguments.metatileWidth == 0 && height % arguments.metatileHeight == 0)) {
    return;
  }
  const std::string size =
      std::to_string(arguments.metatileWidth) + "x" + std::to_string(arguments.metatileHeight);
  Fail(arguments.input,
       ("--metatiles " + size + ": " + whole + " is " + std::to_string(width) + " x " +
        std::to_string(height) + " cells, no whole number of metatiles of " +
        std::to_string(arguments.metatileWidth) + " x " + std::to_string(arguments.metatileHeight) + " cells")
           .c_str());
}

std::optional<Metatiles> MetatilesOf(const Arguments& arguments, const NameTable& table, bool drawn,
                                     const char* whole) {
  if (arguments.metatileWidth == 0) {
    return std::nullopt;
  }
  Metatiles metatiles;
  // Filled in by MakeMetatiles and told in the refusal when there are too many.
  int count = 0;
  const std::string block =
      std::to_string(arguments.metatileWidth) + " x " + std::to_string(arguments.metatileHeight);
  const std::string cells = std::to_string(table.width) + " x " + std::to_string(table.height) + " cells";
  switch (MakeMetatiles(table.uNames, table.width, table.height, arguments.metatileWidth,
                        arguments.metatileHeight, metatiles, count)) {
  case MetatilesResult::Made:
    return metatiles;
  // Leaves the wording to the check that also runs early, so both places refuse a size in the same
  // words.
  case MetatilesResult::NotWhole:
    RefuseBrokenMetatiles(arguments, table.width, table.height, whole);
  case MetatilesResult::TooMany:
    break;
  }
  std::string reason = "--metatiles " + std::to_string(arguments.metatileWidth) + "x" +
                       std::to_string(arguments.metatileHeight) + ": " + whole + " of " + cells + " holds " +
                       std::to_string(count) + " different metatiles of " + block +
                       " tiles; a byte numbers at most 256";
  if (drawn) {
    reason += "; --max-tiles N, with fewer tiles, makes more blocks alike";
  }
  Fail(arguments.input, reason.c_str());
}

std::vector<std::uint8_t> MetatileTableBytes(const Arguments& arguments, const Metatiles& metatiles) {
  return arguments.pack ? PackZx0(metatiles.uTable.data(), metatiles.uTable.size(), *arguments.pack)
                        : metatiles.uTable;
}

// A BLOAD screen or a cartridge's is the whole screen, and shows the picture's tiles only where
// there are any.
void RefuseAnotherScreen(const Arguments& arguments, const NameTable& table, bool picture,
                         const char* whole) {
  // The other formats hold a table of whatever size, so there is nothing to refuse.
  if (arguments.format != NamesFormat::Bload && arguments.format != NamesFormat::Rom) {
    return;
  }
  const std::string screen = arguments.format == NamesFormat::Rom ? "a cartridge's screen" : "a bload screen";
  // A cartridge may also show a level, so its size is let through there; a BLOAD file must be
  // exactly one screen.
  if ((table.width != kScreenWidth || table.height != kScreenHeight) &&
      !(arguments.format == NamesFormat::Rom && IsLevel(table))) {
    Fail(arguments.input,
         (std::string(whole) + " is " + std::to_string(table.width) + " x " + std::to_string(table.height) +
          " cells; " + screen + " is 32 x 24, which --window COL,ROW takes from a cell of a bigger map")
             .c_str());
  }
  if (!picture && arguments.base == nullptr) {
    FailUsage((screen + " of a Tiled map needs --base TILES, the tiles the map is laid out with").c_str(),
              nullptr);
  }
  // A level's names alone may pass a cartridge: said before the palette and tiles are made.
  if (arguments.format == NamesFormat::Rom && IsLevel(table)) {
    // The cells that one stored number stands for: 1 for plain names, 4 for metatiles of 2 x 2. A
    // level of 64 x 48 cells then holds 3072 names, or 3072 / 4 = 768 metatiles.
    const int cell = arguments.metatileWidth > 0 ? arguments.metatileWidth * arguments.metatileHeight : 1;
    const auto names = static_cast<std::size_t>(table.width * table.height / cell);
    const std::size_t least = LeastLevelCartridge(names);
    if (least > kCartridgeSize) {
      Fail(arguments.output,
           ("the cartridge would take at least " + std::to_string(least) + " bytes, the level's " +
            std::to_string(names) + (cell > 1 ? " metatiles" : " names") +
            " before any tile, more than the " + std::to_string(kCartridgeSize) + " of a 16 KiB ROM")
               .c_str());
    }
  }
}
