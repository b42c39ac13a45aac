// Any bytes as a tile set file: an SC4 file by its size, a TVK file or a screen-4 BLOAD image by
// its size and header, or none. Whatever is read is written back, and must give the bytes again
// wherever the format keeps them: every byte of an SC4 file, every byte of a TVK file but its
// filler (byte 4103 and the last 256), which the reader ignores and the writer makes zero, and
// the header, first third and palette of an image, whose other bytes the reader ignores.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "tileset/tile_set_loader.h"
#include "tileset/tvk_format.h"

namespace {

// Written out here rather than taken from the layout, so that a fault in the table shows.
constexpr std::size_t kTvkHeaderSize = 7;
constexpr std::uint8_t uTvkHeader[kTvkHeaderSize] = {'T', 'A', 'V', 'I', 'K', 0x01, 0x00};
constexpr std::size_t kTvkFillerByte = 4103;
constexpr std::size_t kTvkTrailerStart = 4136;

constexpr std::uint8_t uBloadHeader[kTvkHeaderSize] = {0xFE, 0x00, 0x00, 0xFF, 0x3F, 0x00, 0x00};
constexpr std::size_t kBloadPaletteAt = 7 + 0x1B80;
constexpr std::size_t kBloadColoursAt = 7 + 0x2000;

// What the reader of an image takes: the header, the patterns and colours of the first third,
// and the palette.
bool IsReadOfBload(std::size_t offset) {
  return offset < 7 + 2048 || (offset >= kBloadPaletteAt && offset < kBloadPaletteAt + 32) ||
         (offset >= kBloadColoursAt && offset < kBloadColoursAt + 2048);
}

bool IsTvkFiller(std::size_t offset) { return offset == kTvkFillerByte || offset >= kTvkTrailerStart; }

bool SameTiles(const TileSet& a, const TileSet& b) {
  return a.uPalette == b.uPalette && a.uPatterns == b.uPatterns && a.uColours == b.uColours;
}

void CheckSc4(const std::uint8_t* data) {
  Sc4Bytes sc4;
  std::copy(data, data + sc4.size(), sc4.begin());
  const TileSet tiles = TileSetOfSc4(sc4);
  if (Sc4BytesOf(tiles) != sc4) {
    std::abort();
  }
  // The same tile set through the other format.
  TileSet again;
  if (!TileSetOfTvk(TvkBytesOf(tiles), again) || !SameTiles(again, tiles)) {
    std::abort();
  }
}

void CheckTvk(const std::uint8_t* data) {
  TvkBytes tvk;
  std::copy(data, data + tvk.size(), tvk.begin());
  TileSet tiles;
  const bool accepted = TileSetOfTvk(tvk, tiles);
  if (accepted != (std::memcmp(data, uTvkHeader, kTvkHeaderSize) == 0)) {
    std::abort();
  }
  if (!accepted) {
    return;
  }
  const TvkBytes written = TvkBytesOf(tiles);
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != (IsTvkFiller(i) ? 0 : tvk[i])) {
      std::abort();
    }
  }
  if (!SameTiles(TileSetOfSc4(Sc4BytesOf(tiles)), tiles)) {
    std::abort();
  }
}

void CheckBload(const std::uint8_t* data) {
  BloadBytes bload;
  std::copy(data, data + bload.size(), bload.begin());
  TileSet tiles;
  const bool accepted = TileSetOfBload(bload, tiles);
  if (accepted != (std::memcmp(data, uBloadHeader, sizeof uBloadHeader) == 0)) {
    std::abort();
  }
  if (!accepted) {
    return;
  }
  const BloadBytes written = BloadBytesOf(tiles);
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (IsReadOfBload(i) && written[i] != bload[i]) {
      std::abort();
    }
  }
  TileSet again;
  if (!TileSetOfBload(written, again) || !SameTiles(again, tiles) ||
      !SameTiles(TileSetOfSc4(Sc4BytesOf(tiles)), tiles)) {
    std::abort();
  }
}

// The reader of any kind tells them apart as the formats do.
void CheckEitherKind(const std::uint8_t* data, std::size_t size) {
  TileSet tiles;
  const std::optional<TileKind> kind = TileSetOfBytes(data, size, tiles);
  const bool tvk = size == kTvkFileSize && std::memcmp(data, uTvkHeader, kTvkHeaderSize) == 0;
  const bool bload = size == kBloadFileSize && std::memcmp(data, uBloadHeader, sizeof uBloadHeader) == 0;
  const std::optional<TileKind> expected = size == kSc4FileSize ? std::optional<TileKind>(TileKind::Sc4)
                                           : tvk                ? std::optional<TileKind>(TileKind::Tvk)
                                           : bload              ? std::optional<TileKind>(TileKind::Bload)
                                                                : std::nullopt;
  if (kind != expected) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckEitherKind(data, size);
  if (size == kSc4FileSize) {
    CheckSc4(data);
  } else if (size == kTvkFileSize) {
    CheckTvk(data);
  } else if (size == kBloadFileSize) {
    CheckBload(data);
  }
  return 0;
}
