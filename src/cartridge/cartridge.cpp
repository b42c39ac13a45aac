#include "cartridge/cartridge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cartridge/cartridge_code.h"
#include "cartridge/level_cartridge_code.h"
#include "zx0/zx0_pack.h"

namespace {

constexpr std::uint16_t kCartridgeAt = 0x4000;
constexpr std::size_t kEntrySize = 7; // kind, table, video address, length
constexpr std::size_t kThirdSize = 0x0800;
constexpr std::size_t kPatternsAt = 0x0000;
constexpr std::size_t kNamesAt = 0x1800;
constexpr std::size_t kNamesSize = 768;
constexpr std::size_t kPaletteAt = 0x1B80;
constexpr std::size_t kPaletteSize = 32;
constexpr std::size_t kColoursAt = 0x2000;

// The kinds of z80/cartridge.asm's list.
enum class Load : std::uint8_t { End = 0, Raw = 1, Zx0 = 2, Zx0Classic = 3, Palette = 4 };

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8u));
}

} // namespace

namespace {

// What comes between a cartridge's code and its list: a level's record, which names the
// level's names stored after the tables.
struct LevelPart {
  const std::vector<std::uint8_t>* names = nullptr; // or the metatiles' numbers, row by row
  std::size_t width = 0;                            // in cells, or in metatiles
  std::size_t lastColumn = 0;                       // in cells
  std::size_t lastRow = 0;
  const std::vector<std::uint8_t>* table = nullptr; // the metatiles' table, where there is one
};

constexpr std::size_t kLevelRecordSize = 8; // names, width, last column, last row, table

// `code` of `codeSize` bytes, then the level's record where there is a level, the list of
// `tables`, the tables, and the level's names.
Cartridge BuildCartridge(const std::uint8_t* code, std::size_t codeSize,
                         const std::vector<CartridgeTable>& tables, std::optional<Zx0Version> pack,
                         const LevelPart* level) {
  // Each distinct table once, as it is stored, and which one each entry loads.
  std::vector<const std::vector<std::uint8_t>*> raws;
  std::vector<std::vector<std::uint8_t>> stored;
  std::vector<std::size_t> storedOf;
  for (const CartridgeTable& table : tables) {
    const auto found = std::find_if(
        raws.begin(), raws.end(), [&](const std::vector<std::uint8_t>* raw) { return *raw == table.bytes; });
    if (found != raws.end()) {
      storedOf.push_back(static_cast<std::size_t>(found - raws.begin()));
      continue;
    }
    storedOf.push_back(raws.size());
    stored.push_back(pack && !table.palette ? PackZx0(table.bytes.data(), table.bytes.size(), *pack)
                                            : table.bytes);
    raws.push_back(&table.bytes);
  }
  const std::size_t listAt = kCartridgeAt + codeSize + (level != nullptr ? kLevelRecordSize : 0);
  std::size_t tableAt = listAt + tables.size() * kEntrySize + 1;
  std::vector<std::size_t> addresses;
  for (const std::vector<std::uint8_t>& table : stored) {
    addresses.push_back(tableAt);
    tableAt += table.size();
  }
  const std::size_t namesAt = tableAt;
  if (level != nullptr) {
    tableAt += level->names->size();
  }
  const std::size_t metatilesAt = tableAt;
  if (level != nullptr && level->table != nullptr) {
    tableAt += level->table->size();
  }
  Cartridge cartridge;
  cartridge.needed = tableAt - kCartridgeAt;
  if (cartridge.needed > kCartridgeSize) {
    return cartridge;
  }
  std::vector<std::uint8_t> bytes(code, code + codeSize);
  if (level != nullptr) {
    PutWord(bytes, namesAt);
    PutWord(bytes, level->width);
    bytes.push_back(static_cast<std::uint8_t>(level->lastColumn));
    bytes.push_back(static_cast<std::uint8_t>(level->lastRow));
    PutWord(bytes, level->table != nullptr ? metatilesAt : 0);
  }
  const Load packed = pack == Zx0Version::Classic ? Load::Zx0Classic : Load::Zx0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const Load kind = tables[i].palette ? Load::Palette : pack ? packed : Load::Raw;
    bytes.push_back(static_cast<std::uint8_t>(kind));
    PutWord(bytes, addresses[storedOf[i]]);
    PutWord(bytes, tables[i].vram);
    PutWord(bytes, tables[i].bytes.size());
  }
  bytes.push_back(static_cast<std::uint8_t>(Load::End));
  for (const std::vector<std::uint8_t>& table : stored) {
    bytes.insert(bytes.end(), table.begin(), table.end());
  }
  if (level != nullptr) {
    bytes.insert(bytes.end(), level->names->begin(), level->names->end());
    if (level->table != nullptr) {
      bytes.insert(bytes.end(), level->table->begin(), level->table->end());
    }
  }
  // What no table takes reads as an empty ROM does.
  bytes.resize(kCartridgeSize, 0xFF);
  cartridge.rom = FileBytesOfSize(kCartridgeSize);
  std::copy(bytes.begin(), bytes.end(), cartridge.rom.data.get());
  return cartridge;
}

// The tables of a screen's tiles and palette, each third's the same where `names` is null.
std::vector<CartridgeTable> ScreenTables(const std::uint8_t* vram, bool names) {
  std::vector<CartridgeTable> tables;
  const auto add = [&](std::size_t at, std::size_t size, bool palette) {
    tables.push_back({at, std::vector<std::uint8_t>(vram + at, vram + at + size), palette});
  };
  for (std::size_t third = 0; third < 3; ++third) {
    add(kPatternsAt + third * kThirdSize, kThirdSize, false);
  }
  if (names) {
    add(kNamesAt, kNamesSize, false);
  }
  for (std::size_t third = 0; third < 3; ++third) {
    add(kColoursAt + third * kThirdSize, kThirdSize, false);
  }
  add(kPaletteAt, kPaletteSize, true);
  return tables;
}

} // namespace

Cartridge TablesCartridge(const std::vector<CartridgeTable>& tables, std::optional<Zx0Version> pack) {
  return BuildCartridge(kCartridgeCode, kCartridgeCodeSize, tables, pack, nullptr);
}

// The screen's tables in the order they are loaded: the patterns, the names, the colours, then
// the palette.
Cartridge ScreenCartridge(const std::uint8_t* vram, std::optional<Zx0Version> pack) {
  return TablesCartridge(ScreenTables(vram, true), pack);
}

Cartridge LevelCartridge(const std::uint8_t* vram, const std::vector<std::uint8_t>& uNames, int width,
                         int height, std::optional<Zx0Version> pack) {
  LevelPart level;
  level.names = &uNames;
  level.width = static_cast<std::size_t>(width);
  level.lastColumn = static_cast<std::size_t>(width) - 32;
  level.lastRow = static_cast<std::size_t>(height) - 24;
  return BuildCartridge(kLevelCartridgeCode, kLevelCartridgeCodeSize, ScreenTables(vram, false), pack,
                        &level);
}

Cartridge MetatileLevelCartridge(const std::uint8_t* vram, const std::vector<std::uint8_t>& uNumbers,
                                 const std::vector<std::uint8_t>& uTable, int width, int height,
                                 std::optional<Zx0Version> pack) {
  LevelPart level;
  level.names = &uNumbers;
  level.width = static_cast<std::size_t>(width);
  level.lastColumn = static_cast<std::size_t>(width) * 2 - 32;
  level.lastRow = static_cast<std::size_t>(height) * 2 - 24;
  level.table = &uTable;
  return BuildCartridge(kLevelCartridgeCode, kLevelCartridgeCodeSize, ScreenTables(vram, false), pack,
                        &level);
}

std::size_t LeastLevelCartridge(std::size_t levelBytes) {
  return kLevelCartridgeCodeSize + kLevelRecordSize + 1 + levelBytes; // 1: the end of the list
}

std::string CartridgeTooLarge(std::size_t needed) {
  return "the cartridge would take " + std::to_string(needed) + " bytes, more than the " +
         std::to_string(kCartridgeSize) + " of a 16 KiB ROM";
}
