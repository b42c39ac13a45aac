#include "cartridge/cartridge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cartridge/cartridge_code.h"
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

Cartridge TablesCartridge(const std::vector<CartridgeTable>& tables, std::optional<Zx0Version> pack) {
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
  const std::size_t listAt = kCartridgeAt + kCartridgeCodeSize;
  std::size_t tableAt = listAt + tables.size() * kEntrySize + 1;
  std::vector<std::size_t> addresses;
  for (const std::vector<std::uint8_t>& table : stored) {
    addresses.push_back(tableAt);
    tableAt += table.size();
  }
  Cartridge cartridge;
  cartridge.needed = tableAt - kCartridgeAt;
  if (cartridge.needed > kCartridgeSize) {
    return cartridge;
  }
  std::vector<std::uint8_t> bytes(kCartridgeCode, kCartridgeCode + kCartridgeCodeSize);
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
  // What no table takes reads as an empty ROM does.
  bytes.resize(kCartridgeSize, 0xFF);
  cartridge.rom = FileBytesOfSize(kCartridgeSize);
  std::copy(bytes.begin(), bytes.end(), cartridge.rom.data.get());
  return cartridge;
}

// The screen's tables in the order they are loaded: the patterns, the names, the colours, then
// the palette.
Cartridge ScreenCartridge(const std::uint8_t* vram, std::optional<Zx0Version> pack) {
  std::vector<CartridgeTable> tables;
  const auto add = [&](std::size_t at, std::size_t size, bool palette) {
    tables.push_back({at, std::vector<std::uint8_t>(vram + at, vram + at + size), palette});
  };
  for (std::size_t third = 0; third < 3; ++third) {
    add(kPatternsAt + third * kThirdSize, kThirdSize, false);
  }
  add(kNamesAt, kNamesSize, false);
  for (std::size_t third = 0; third < 3; ++third) {
    add(kColoursAt + third * kThirdSize, kThirdSize, false);
  }
  add(kPaletteAt, kPaletteSize, true);
  return TablesCartridge(tables, pack);
}

std::string CartridgeTooLarge(std::size_t needed) {
  return "the cartridge would take " + std::to_string(needed) + " bytes, more than the " +
         std::to_string(kCartridgeSize) + " of a 16 KiB ROM";
}
