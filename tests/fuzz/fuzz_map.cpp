// A map picture's bytes through zandrel-map's whole step to the name table, in memory. The first
// byte holds the options: bit 0 --fit, bit 1 a base, bit 2 three banks, bits 3 and 4 the scale
// less one, bit 5 --palette auto (where there is no base), bit 6 --max-tiles 16. Then comes the
// base as an SC4 file of 4128 where asked for, and the rest is the picture. A refusal must give
// its reason; a name table, drawn with its tiles and made again on them, must come back the
// same; a merged bank must use no more tiles than asked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "names/name_table.h"
#include "names/tile_merge.h"
#include "picture/clash_picture.h"
#include "picture/map_picture.h"
#include "picture/tile_picture.h"
#include "png/png_codec.h"
#include "programs/map/map_messages.h"
#include "tileset/sc4_format.h"

namespace {

constexpr int kMaxSide = 2048;
constexpr unsigned kFit = 1;
constexpr unsigned kBase = 2;
constexpr unsigned kThreeBanks = 4;
constexpr unsigned kAutoPalette = 32;
constexpr unsigned kMerge = 64;
constexpr int kMergedTiles = 16;

struct Choices {
  ImportOptions options;
  int scale = 1;
  int banks = 1;
  int maxTiles = 0;
};

bool TakeChoices(const std::uint8_t*& data, std::size_t& size, Choices& choices) {
  if (size < 1) {
    return false;
  }
  const unsigned flags = data[0];
  ++data;
  --size;
  choices.options.fit = (flags & kFit) != 0;
  choices.banks = (flags & kThreeBanks) != 0 ? 3 : 1;
  choices.scale = static_cast<int>((flags >> 3u) & 3u) + 1;
  choices.options.autoPalette = (flags & kAutoPalette) != 0 && (flags & kBase) == 0;
  choices.maxTiles = (flags & kMerge) != 0 ? kMergedTiles : 0;
  if ((flags & kBase) != 0) {
    Sc4Bytes sc4{};
    if (size < sc4.size()) {
      return false;
    }
    std::copy(data, data + sc4.size(), sc4.begin());
    choices.options.base = TileSetOfSc4(sc4);
    data += sc4.size();
    size -= sc4.size();
  }
  return true;
}

// The table drawn with its tiles and made again on them, one bank, gives the same names.
void CheckMadeAgain(const NameTable& table) {
  std::vector<std::uint8_t> png;
  PngFault fault;
  if (EncodePng(DrawNames({table.width, table.height, table.uNames.data(), table.tiles.data(), 0}, 1), png,
                fault) != PngResult::Done) {
    std::abort();
  }
  DecodedImage image;
  if (DecodePng(png.data(), png.size(), kMaxSide, kMaxSide, image, fault) != PngResult::Done) {
    std::abort();
  }
  ImportOptions options;
  options.base = table.tiles[0];
  MapPicture map;
  ImportReport report;
  NameTable again;
  NamesFault namesFault;
  if (ImportMapPicture(image, options, 1, kMaxMapSide, map, report) != ImportResult::Imported ||
      MakeNameTable(map, options.base, 1, again, namesFault) != NamesResult::Made ||
      again.uNames != table.uNames) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Choices choices;
  if (!TakeChoices(data, size, choices)) {
    return 0;
  }
  DecodedImage image;
  PngFault fault;
  if (DecodePng(data, size, kMaxSide, kMaxSide, image, fault) != PngResult::Done) {
    return 0;
  }
  MapPicture map;
  ImportReport report;
  std::vector<std::uint8_t> uMarked;
  const ImportResult result =
      ImportMapPicture(image, choices.options, choices.scale, kMaxMapSide, map, report, &uMarked);
  if (report.rowsExamined && DrawMapClashes(image, choices.scale, uMarked).uRgba.empty()) {
    std::abort();
  }
  if (result != ImportResult::Imported) {
    const std::string message =
        MapPictureRefusal("picture.png", kPictureSource, choices.scale, result, report);
    if (message.empty() || message.back() != '\n') {
      std::abort();
    }
    return 0;
  }
  if (choices.options.autoPalette && !(MeanDistance(report) >= 0)) {
    std::abort();
  }
  if (choices.maxTiles != 0) {
    MergeReport merged;
    const MergeResult mergeResult = MergeTiles(map, choices.banks, choices.maxTiles, merged);
    if (mergeResult != MergeResult::Merged) {
      if (MergeRefusal(kPictureSource, mergeResult, merged, map.width, map.height).empty()) {
        std::abort();
      }
      return 0;
    }
  }
  NameTable table;
  NamesFault namesFault;
  const NamesResult made = MakeNameTable(map, choices.options.base, choices.banks, table, namesFault);
  if (made != NamesResult::Made) {
    if (NamesRefusal(kPictureSource, made, namesFault, map.width, map.height).empty()) {
      std::abort();
    }
    return 0;
  }
  if (table.uNames.size() != static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height)) {
    std::abort();
  }
  for (int bank = 0; choices.maxTiles != 0 && !choices.options.base && bank < table.bankCount; ++bank) {
    if (table.tileCounts[static_cast<std::size_t>(bank)] > choices.maxTiles) {
      std::abort();
    }
  }
  if (table.bankCount == 1) {
    CheckMadeAgain(table);
  }
  return 0;
}
