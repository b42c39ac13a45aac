// The cartridge's bytes: the code, a list whose every entry loads its table, raw or unpacking
// to it in either version, each table stored once, the same bytes for the same screen; and the
// tables that do not fit refused. That the code shows them is proven on the emulated MSX2
// (export_msx_test.cpp, map_msx_test.cpp).

#include <random>

#include "cartridge/cartridge.h"
#include "cartridge/cartridge_code.h"
#include "test_files.h"
#include "zx0/zx0_unpack.h"

namespace {

Bytes RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& uByte : bytes) {
    uByte = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

std::size_t Word(const std::uint8_t* at) { return at[0] | std::size_t{at[1]} << 8; }

TEST(CartridgeTest, ListsEveryTableOnceAndLoadsItWhereItGoes) {
  // A screen whose three thirds of patterns are alike and of colours are not.
  Bytes vram = RandomBytes(0x4000, 3);
  std::copy_n(vram.begin(), 0x0800, vram.begin() + 0x0800);
  std::copy_n(vram.begin(), 0x0800, vram.begin() + 0x1000);
  const std::pair<std::optional<Zx0Version>, int> packings[] = {
      {std::nullopt, 1}, {Zx0Version::Current, 2}, {Zx0Version::Classic, 3}};
  for (const auto& [pack, kind] : packings) {
    SCOPED_TRACE(kind);
    const Cartridge cartridge = ScreenCartridge(vram.data(), pack);
    ASSERT_NE(cartridge.rom.data, nullptr);
    ASSERT_EQ(cartridge.rom.size, kCartridgeSize);
    const std::uint8_t* rom = cartridge.rom.data.get();
    EXPECT_TRUE(std::equal(kCartridgeCode, kCartridgeCode + kCartridgeCodeSize, rom));
    EXPECT_EQ(rom[0], 'A');
    EXPECT_EQ(rom[1], 'B');
    const Cartridge again = ScreenCartridge(vram.data(), pack);
    EXPECT_TRUE(std::equal(rom, rom + kCartridgeSize, again.rom.data.get()))
        << "the same screen, other bytes";
    std::vector<std::size_t> loaded;
    std::vector<std::size_t> sources;
    for (const std::uint8_t* entry = rom + kCartridgeCodeSize; *entry != 0; entry += 7) {
      const std::size_t source = Word(entry + 1) - 0x4000;
      const std::size_t at = Word(entry + 3);
      const std::size_t rawLength = Word(entry + 5);
      const bool palette = at == 0x1B80;
      EXPECT_EQ(entry[0], palette ? 4 : kind) << at;
      Bytes table(rom + source, rom + std::min(kCartridgeSize, source + rawLength + 64));
      if (entry[0] == 2 || entry[0] == 3) {
        // A stream ends where its end mark does: what follows it is the next table's.
        Zx0Unpacked unpacked{};
        for (std::size_t streamBytes = 1; streamBytes <= table.size(); ++streamBytes) {
          unpacked = UnpackZx0(table.data(), streamBytes,
                               entry[0] == 2 ? Zx0Version::Current : Zx0Version::Classic, rawLength);
          if (unpacked.outcome == Zx0Outcome::Unpacked) {
            break;
          }
        }
        table = unpacked.bytes;
      }
      table.resize(rawLength);
      EXPECT_EQ(table, Bytes(vram.begin() + static_cast<std::ptrdiff_t>(at),
                             vram.begin() + static_cast<std::ptrdiff_t>(at + rawLength)))
          << "the table for " << at;
      loaded.push_back(at);
      sources.push_back(source);
    }
    EXPECT_EQ(loaded,
              (std::vector<std::size_t>{0x0000, 0x0800, 0x1000, 0x1800, 0x2000, 0x2800, 0x3000, 0x1B80}));
    EXPECT_EQ(sources[1], sources[0]);
    EXPECT_EQ(sources[2], sources[0]);
    EXPECT_NE(sources[4], sources[5]);
  }
}

TEST(CartridgeTest, RefusesTablesThatDoNotFit) {
  // One table of 2048 bytes more than the code leaves room for, each with its entry of 7.
  const std::size_t fit = (kCartridgeSize - kCartridgeCodeSize - 1) / (2048 + 7);
  std::vector<CartridgeTable> tables;
  for (unsigned i = 0; i <= fit; ++i) {
    tables.push_back({0x0000, RandomBytes(2048, i), false});
  }
  const Cartridge cartridge = TablesCartridge(tables, std::nullopt);
  EXPECT_EQ(cartridge.rom.data, nullptr);
  EXPECT_EQ(cartridge.needed, kCartridgeCodeSize + (fit + 1) * 7 + 1 + (fit + 1) * 2048);
  EXPECT_EQ(CartridgeTooLarge(cartridge.needed), "the cartridge would take " +
                                                     std::to_string(cartridge.needed) +
                                                     " bytes, more than the 16384 of a 16 KiB ROM");
  // The last of 7 tables cut or grown to fill the 16 KiB to the byte fits; one byte more does not.
  tables.pop_back();
  const std::size_t size =
      tables.back().bytes.size() + kCartridgeSize - TablesCartridge(tables, std::nullopt).needed;
  tables.back().bytes.resize(size, 0x5A);
  EXPECT_NE(TablesCartridge(tables, std::nullopt).rom.data, nullptr);
  tables.back().bytes.push_back(0);
  EXPECT_EQ(TablesCartridge(tables, std::nullopt).rom.data, nullptr);
}

} // namespace
