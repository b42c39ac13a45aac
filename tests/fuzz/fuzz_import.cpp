// A picture's bytes through zandrel-import's whole step, in memory. The first byte holds the
// options: bit 0 --fit, bit 1 a base, bit 2 a palette, bit 3 the preview drawn at scale 2 rather
// than 1. Then come the palette's 32 bytes and the base as an SC4 file of 4128 where asked for,
// and the rest is the picture. A refusal must give its reason; an import's tile set, drawn as
// the preview draws it and imported again onto itself, must come back the same.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/clash_picture.h"
#include "picture/picture_import.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "programs/import/picture_messages.h"
#include "tileset/sc4_format.h"

namespace {

constexpr int kMaxSide = 2048; // zandrel-import's limits
constexpr unsigned kFit = 1;
constexpr unsigned kBase = 2;
constexpr unsigned kPalette = 4;
constexpr unsigned kScaleTwo = 8;

bool SameTiles(const TileSet& a, const TileSet& b) {
  return a.uPalette == b.uPalette && a.uPatterns == b.uPatterns && a.uColours == b.uColours;
}

// The options the input asks for, and where its picture starts; false where it is too short.
bool TakeOptions(const std::uint8_t*& data, std::size_t& size, ImportOptions& options, int& scale) {
  if (size < 1) {
    return false;
  }
  const unsigned flags = data[0];
  ++data;
  --size;
  options.fit = (flags & kFit) != 0;
  scale = (flags & kScaleTwo) != 0 ? 2 : 1;
  if ((flags & kPalette) != 0) {
    std::array<std::uint8_t, kPaletteSize> palette{};
    if (size < palette.size()) {
      return false;
    }
    std::copy(data, data + palette.size(), palette.begin());
    options.palette = palette;
    data += palette.size();
    size -= palette.size();
  }
  if ((flags & kBase) != 0) {
    Sc4Bytes sc4{};
    if (size < sc4.size()) {
      return false;
    }
    std::copy(data, data + sc4.size(), sc4.begin());
    options.base = TileSetOfSc4(sc4);
    data += sc4.size();
    size -= sc4.size();
  }
  return true;
}

// The preview's PNG of `tiles`, as zandrel-preview writes it.
std::vector<std::uint8_t> PreviewPng(const TileSet& tiles, int scale) {
  std::vector<std::uint8_t> png;
  PngFault fault;
  if (EncodePng(DrawTileSet(tiles, scale), png, fault) != PngResult::Done) {
    std::abort();
  }
  return png;
}

void CheckImportedAgain(const TileSet& tiles, int scale) {
  const std::vector<std::uint8_t> png = PreviewPng(tiles, scale);
  DecodedImage image;
  PngFault fault;
  if (DecodePng(png.data(), png.size(), kMaxSide, kMaxSide, image, fault) != PngResult::Done) {
    std::abort();
  }
  ImportOptions options;
  options.base = tiles;
  TileSet again{};
  ImportReport report;
  if (ImportPicture(image, options, again, report) != ImportResult::Imported || !SameTiles(again, tiles) ||
      report.rowsChanged != 0 || report.baseRowsChanged != 0 || report.opaqueZeroPixels != 0) {
    std::abort();
  }
}

void CheckClashPicture(const DecodedImage& image, const ImportReport& report) {
  const RgbaImage clashes = DrawClashes(image, report);
  const std::size_t bytes =
      report.rowsExamined ? static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4
                          : 0;
  const bool sized = report.rowsExamined ? clashes.width == image.width && clashes.height == image.height
                                         : clashes.width == 0 && clashes.height == 0;
  if (!sized || clashes.uRgba.size() != bytes) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ImportOptions options;
  int scale = 1;
  if (!TakeOptions(data, size, options, scale)) {
    return 0;
  }
  DecodedImage image;
  PngFault fault;
  if (DecodePng(data, size, kMaxSide, kMaxSide, image, fault) != PngResult::Done) {
    return 0;
  }
  TileSet tiles{};
  ImportReport report;
  const ImportResult result = ImportPicture(image, options, tiles, report);
  CheckClashPicture(image, report);
  if (result != ImportResult::Imported) {
    const std::string message = RefusalMessage("picture.png", result, report);
    if (message.empty() || message.back() != '\n') {
      std::abort();
    }
    return 0;
  }
  const bool nothingToSay = report.rowsChanged == 0 && report.baseRowsChanged == 0 &&
                            report.opaqueZeroPixels == 0 && report.ownEntryCount == 0;
  if (NoteMessage("picture.png", report, "--fit").empty() != nothingToSay ||
      (!options.fit && report.rowsChanged != 0) || (!options.base && report.baseRowsChanged != 0)) {
    std::abort();
  }
  CheckImportedAgain(tiles, scale);
  return 0;
}
