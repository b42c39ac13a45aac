#include "cartridge/sprite_cartridge.h"

#include <algorithm>

#include "cartridge/sprite_cartridge_code.h"

namespace {

constexpr std::size_t kCartridgeAt = 0x4000;
constexpr std::size_t kDataSize = 13; // z80/sprites_cartridge.asm's sprites_data, up to its pages
constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr int kSpritesOnALine = 8;
constexpr int kSlots = 32;
constexpr std::size_t kPageFrames = 255;  // the cartridge counts a page's frames in a byte
constexpr std::uint8_t kLargeSprites = 2; // register 1's bit 1
constexpr std::size_t kEmptyPattern = 8;

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFFu);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8u);
}

} // namespace

std::vector<SpritePage> SpritePages(const std::vector<std::uint8_t>& frames, int size) {
  std::vector<SpritePage> pages;
  SpritePage page;
  int x = kMargin;
  int y = kMargin;
  int onRow = 0;
  int onPage = 0;
  for (std::size_t frame = 0; 2 * frame + 1 < frames.size(); ++frame) {
    const int layers = frames[2 * frame + 1];
    if (onRow + layers > kSpritesOnALine || x + size > kScreenWidth - kMargin) {
      x = kMargin;
      y += size + kGap;
      onRow = 0;
    }
    if (onPage + layers > kSlots || y + size > kScreenHeight - kMargin || page.size() == kPageFrames) {
      pages.push_back(page);
      page.clear();
      x = kMargin;
      y = kMargin;
      onRow = 0;
      onPage = 0;
    }
    page.push_back({static_cast<int>(frame), x, y});
    x += size + kGap;
    onRow += layers;
    onPage += layers;
  }
  if (!page.empty()) {
    pages.push_back(page);
  }
  return pages;
}

Cartridge SpriteCartridge(const SpriteCartridgeTables& tables) {
  std::vector<std::uint8_t> bytes(kSpriteCartridgeCode, kSpriteCartridgeCode + kSpriteCartridgeCodeSize);
  const std::size_t dataAt = bytes.size();
  bytes.resize(dataAt + kDataSize);
  bytes[dataAt] = tables.size == 16 ? kLargeSprites : 0;
  for (const SpritePage& page : SpritePages(tables.frames, tables.size)) {
    bytes.push_back(static_cast<std::uint8_t>(page.size()));
    for (const SpritePlace& place : page) {
      bytes.push_back(static_cast<std::uint8_t>(place.frame));
      bytes.push_back(static_cast<std::uint8_t>(place.x));
      bytes.push_back(static_cast<std::uint8_t>(place.y));
    }
  }
  bytes.push_back(0);
  // Each table where it lands, its address into the block.
  const auto append = [&](const std::vector<std::uint8_t>& table, std::size_t at) {
    PutWord(bytes, dataAt + at, kCartridgeAt + bytes.size());
    bytes.insert(bytes.end(), table.begin(), table.end());
  };
  // A set of empty frames only has no pattern; zandrel_sprite_patterns takes at least a byte.
  const std::vector<std::uint8_t> patterns =
      tables.patterns.empty() ? std::vector<std::uint8_t>(kEmptyPattern) : tables.patterns;
  append(patterns, 1);
  PutWord(bytes, dataAt + 3, patterns.size());
  append(std::vector<std::uint8_t>(tables.palette.begin(), tables.palette.end()), 5);
  append(tables.frames, 7);
  append(tables.colours, 9);
  append(tables.numbers, 11);
  Cartridge cartridge;
  cartridge.needed = bytes.size();
  if (cartridge.needed > kCartridgeSize) {
    return cartridge;
  }
  bytes.resize(kCartridgeSize, 0xFF);
  cartridge.rom = FileBytesOfSize(kCartridgeSize);
  std::copy(bytes.begin(), bytes.end(), cartridge.rom.data.get());
  return cartridge;
}
