#include "programs/map/names_output.h"

#include "cartridge/cartridge.h"
#include "command_line/program.h"
#include "run_files/run_files.h"
#include "tables/table.h"
#include "tables/text_tables.h"
#include "tileset/bload_format.h"
#include "zx0/zx0_pack.h"
#include <algorithm>
#include <array>
#include <string>

namespace {

// The whole screen: the name table, each third's tiles (the same tiles in every third where
// there is one bank).
std::vector<std::uint8_t> ScreenBytes(const NameTable& table) {
  std::array<TileSet, kScreenThirds> thirds{};
  for (std::size_t third = 0; third < kScreenThirds; ++third) {
    thirds[third] = table.tiles[table.bankCount == 1 ? 0 : third];
  }
  std::vector<std::uint8_t> bytes(kBloadFileSize);
  WriteScreenBload(thirds, table.uNames.data(), bytes.data());
  return bytes;
}

} // namespace

std::vector<std::uint8_t> OutputBytes(const Arguments& arguments, const NameTable& table) {
  if (arguments.format == NamesFormat::Nam) {
    return arguments.pack ? PackZx0(table.uNames.data(), table.uNames.size(), *arguments.pack) : table.uNames;
  }
  if (arguments.format == NamesFormat::Bload) {
    return ScreenBytes(table);
  }
  if (arguments.format == NamesFormat::Rom) {
    const Cartridge cartridge = ScreenCartridge(ScreenBytes(table).data() + kBloadHeaderSize, arguments.pack);
    if (cartridge.rom.data == nullptr) {
      Fail(arguments.output, CartridgeTooLarge(cartridge.needed).c_str());
    }
    std::vector<std::uint8_t> bytes(cartridge.rom.size);
    std::copy_n(cartridge.rom.data.get(), cartridge.rom.size, bytes.begin());
    return bytes;
  }
  const Table names{"names", table.uNames, "row", static_cast<std::size_t>(table.width)};
  TextAbout about;
  about.what = "an MSX screen 4 name table of " + std::to_string(table.width) + " x " +
               std::to_string(table.height) + " tiles";
  about.maker = "zandrel-map";
  about.measures = {{"names_width", static_cast<std::size_t>(table.width)},
                    {"names_height", static_cast<std::size_t>(table.height)}};
  const std::vector<Table> tables =
      arguments.pack ? PackedTables({names}, *arguments.pack) : std::vector{names};
  const FileBytes text = TablesText(*TextStyleOf(arguments.format), arguments.name, tables, about);
  std::vector<std::uint8_t> bytes(text.size);
  std::copy_n(text.data.get(), text.size, bytes.begin());
  return bytes;
}

// A BLOAD screen or a cartridge's is the whole screen, and shows the picture's tiles only where
// there are any.
void RefuseAnotherScreen(const Arguments& arguments, const NameTable& table, bool picture) {
  if (arguments.format != NamesFormat::Bload && arguments.format != NamesFormat::Rom) {
    return;
  }
  const std::string screen = arguments.format == NamesFormat::Rom ? "a cartridge's screen" : "a bload screen";
  if (table.width != kScreenWidth || table.height != kScreenHeight) {
    Fail(arguments.input, ("the map is " + std::to_string(table.width) + " x " +
                           std::to_string(table.height) + " cells; " + screen + " is 32 x 24")
                              .c_str());
  }
  if (!picture && arguments.base == nullptr) {
    FailUsage((screen + " of a Tiled map needs --base TILES, the tiles the map is laid out with").c_str(),
              nullptr);
  }
}
