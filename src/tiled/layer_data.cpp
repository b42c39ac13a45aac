// The layer's data into names: its CSV or base64 text into gids, inflated where it is
// compressed, and the gids into names.
#include <cstdio>

#include "tiled/layer_inflate.h"
#include "tiled/map_rules.h"

namespace {

// Tiled keeps a cell's flips and rotation in the gid's top four bits.
constexpr std::uint32_t kFlipBits = 0xF0000000u;

// Tests XML's four white space characters by hand, so the answer does not hang on a locale. The
// CSV and base64 readers both skip by it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One pass over the text: a value, then either the end or a comma that must have another value
// after it. So "1,,2" is refused at value 2 and "1,2," for its last comma. Empty text is Read with
// no gids, and CellGids refuses the count afterwards.
MapResult GidsOfCsv(const std::string& text, const LayerEntry& layer, std::vector<std::uint32_t>& gids,
                    MapFault& fault) {
  std::size_t at = 0;
  const auto skipSpace = [&] {
    while (at < text.size() && IsSpace(text[at])) {
      ++at;
    }
  };
  skipSpace();
  while (at < text.size()) {
    std::uint64_t gid = 0;
    const std::size_t start = at;
    // The loop stops once the value passes 32 bits, so the 64-bit `gid` reaches at most 0xFFFFFFFF
    // * 10 + 9 and cannot overflow. Where no digit stands here, `at` stays at `start`, which the
    // next test refuses.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && gid <= 0xFFFFFFFFu; ++at) {
      gid = gid * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    if (at == start || gid > 0xFFFFFFFFu) {
      return Refuse(MapResult::Malformed, fault, "%s: its CSV data's value %llu is not a gid",
                    layer.place.c_str(), static_cast<unsigned long long>(gids.size()) + 1);
    }
    gids.push_back(static_cast<std::uint32_t>(gid));
    skipSpace();
    if (at < text.size()) {
      if (text[at] != ',') {
        return Refuse(MapResult::Malformed, fault, "%s: its CSV data has no comma after value %llu",
                      layer.place.c_str(), static_cast<unsigned long long>(gids.size()));
      }
      ++at;
      skipSpace();
      if (at == text.size()) {
        return Refuse(MapResult::Malformed, fault, "%s: its CSV data ends with a comma", layer.place.c_str());
      }
    }
  }
  return MapResult::Read;
}

// -1 marks a character outside the alphabet. '=' gives -1 as well, so BytesOfBase64 has to test
// for padding before it tests the value.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  return c == '/' ? 63 : -1;
}

// Base64 with or without its padding, spaces and line breaks anywhere.
MapResult BytesOfBase64(const std::string& text, const LayerEntry& layer, std::vector<std::uint8_t>& bytes,
                        MapFault& fault) {
  std::uint32_t bits = 0;
  int held = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (IsSpace(c)) {
      continue;
    }
    const int value = Base64Value(c);
    if (c == '=') {
      ++padding;
      continue;
    }
    // Padding may only close the data: once a '=' has been seen, any further character but space
    // or another '=' is refused.
    if (value < 0 || padding > 0) {
      return Refuse(MapResult::Malformed, fault, "%s: its data is not base64", layer.place.c_str());
    }
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    // `held` counts the low bits of `bits` not yet written, at most 12 here; older bits may fall
    // off the top unharmed. "TQ==" gives 19 and 16, so bits is 19 * 64 + 16 = 1232 with 12 held;
    // 1232 >> 4 is the byte 77, and the 4 bits left are 0.
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  // A lone character left over holds no byte; its bits must be none.
  if (held >= 6 || (bits & ((1u << held) - 1)) != 0 || padding > 2) {
    // Two characters of a last group leave 4 bits, three leave 2, and 6 are left only by a lone
    // character.
    return Refuse(MapResult::Malformed, fault, "%s: its data is not base64", layer.place.c_str());
  }
  return MapResult::Read;
}

// The gids, four bytes each, least significant first.
MapResult GidsOfBytes(const std::vector<std::uint8_t>& bytes, const LayerEntry& layer,
                      std::vector<std::uint32_t>& gids, MapFault& fault) {
  // Tested before the loop, which reads four bytes at a time and would run past the end on a
  // remainder.
  if (bytes.size() % 4 != 0) {
    return Refuse(MapResult::CellCount, fault,
                  "%s: its data holds %llu bytes, which are no whole number of cells", layer.place.c_str(),
                  static_cast<unsigned long long>(bytes.size()));
  }
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    gids.push_back(static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[i + 3]) << 24);
  }
  return MapResult::Read;
}

// The base64 data's bytes, inflated as `compression` says; `expected` bytes where it is compressed.
MapResult BytesOfData(const LayerData& data, const LayerEntry& layer, std::size_t expected,
                      std::vector<std::uint8_t>& bytes, MapFault& fault) {
  std::vector<std::uint8_t> packed;
  // Uncompressed data is decoded straight into the caller's `bytes`; compressed data goes to
  // `packed` first, and the inflater fills `bytes` from it.
  std::vector<std::uint8_t>& text = data.compression.empty() ? bytes : packed;
  if (const MapResult result = BytesOfBase64(data.text, layer, text, fault); result != MapResult::Read) {
    return result;
  }
  if (data.compression.empty()) {
    return MapResult::Read;
  }
  if (data.compression == "zlib" || data.compression == "gzip") {
    return InflateZlib(packed, data.compression == "gzip", expected, layer, bytes, fault);
  }
  if (data.compression == "zstd") {
    return InflateZstd(packed, expected, layer, bytes, fault);
  }
  return Refuse(
      MapResult::Compressed, fault,
      "%s is compressed with %s, which zandrel-map does not read; set Tile Layer Format to CSV in the "
      "map's properties in Tiled and save the map again",
      layer.place.c_str(), ShownName(data.compression).c_str());
}

// Leaves the gids in data.gids whatever form they came in, flip bits included. Their number is not
// checked here but in CellGids, since the CSV reader is not told how many to expect.
MapResult GidsOfData(LayerData& data, const LayerEntry& layer, std::size_t cells, MapFault& fault) {
  if (!data.compression.empty() && data.encoding != "base64") {
    return Refuse(MapResult::Malformed, fault,
                  "%s is compressed with %s but not in base64, as Tiled writes it", layer.place.c_str(),
                  ShownName(data.compression).c_str());
  }
  // The gids are already there as numbers, so there is no text to decode. The compression test
  // above comes first and so holds for these too.
  if (data.hasGids) {
    return MapResult::Read;
  }
  if (data.encoding == "csv") {
    return GidsOfCsv(data.text, layer, data.gids, fault);
  }
  if (data.encoding == "base64") {
    std::vector<std::uint8_t> bytes;
    // Four bytes a cell, which is the exact size the inflaters hold a compressed layer to.
    const MapResult result = BytesOfData(data, layer, cells * 4, bytes, fault);
    return result == MapResult::Read ? GidsOfBytes(bytes, layer, data.gids, fault) : result;
  }
  return Refuse(
      MapResult::DataFormat, fault,
      "%s holds its data %s; set Tile Layer Format to CSV in the map's properties in Tiled and save "
      "the map again",
      layer.place.c_str(),
      data.encoding.empty() ? "as XML tiles" : ("in " + ShownName(data.encoding)).c_str());
}

// The gids of width x height cells.
MapResult CellGids(LayerData& data, const LayerEntry& layer, int width, int height, MapFault& fault) {
  // Widened before multiplying, so the product is not worked out in int.
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const MapResult read = GidsOfData(data, layer, cells, fault);
  if (read != MapResult::Read) {
    return read;
  }
  // Uncompressed data that is too short or too long is caught here, and after this test callers
  // may index data.gids up to `cells`.
  if (data.gids.size() != cells) {
    return Refuse(MapResult::CellCount, fault, "%s holds %llu cells, not the %llu of its %d x %d",
                  layer.place.c_str(), static_cast<unsigned long long>(data.gids.size()),
                  static_cast<unsigned long long>(cells), width, height);
  }
  return MapResult::Read;
}

} // namespace

// Fills `layer` only once every check has passed, and moves the gids out of `data`, which must not
// be read for them again. The gids keep their flip bits and are not held against any tileset here.
MapResult SceneLayer(LayerData& data, const LayerEntry& entry, const TiledScene& scene, TiledLayer& layer,
                     MapFault& fault) {
  if (!entry.width.given || !entry.height.given) {
    return Refuse(MapResult::Malformed, fault, "%s gives no width and height", entry.place.c_str());
  }
  // Compared before decoding, because the map's size, not the layer's own, sets how many cells
  // CellGids asks for.
  if (entry.width.value != scene.width || entry.height.value != scene.height) {
    return Refuse(MapResult::CellCount, fault, "%s is %lld x %lld cells, not the map's %d x %d",
                  entry.place.c_str(), entry.width.value, entry.height.value, scene.width, scene.height);
  }
  if (const MapResult result = CellGids(data, entry, scene.width, scene.height, fault);
      result != MapResult::Read) {
    return result;
  }
  layer.name = entry.name;
  layer.visible = entry.look.visible;
  layer.opacity = entry.look.opacity;
  layer.offsetX = entry.look.offsetX;
  layer.offsetY = entry.look.offsetY;
  layer.tint = entry.look.tint;
  layer.place = entry.place;
  layer.gids = std::move(data.gids);
  return MapResult::Read;
}

// Relies on map.width and map.height having been set and at least 1, as CheckHeader leaves them.
// On a refusal part way through, map.names holds the cells done so far, so it is good only after
// Read.
MapResult NamesOfData(LayerData& data, const LayerEntry& layer, std::uint32_t firstGid,
                      std::uint8_t emptyTile, TiledMap& map, MapFault& fault) {
  if (const MapResult read = CellGids(data, layer, map.width, map.height, fault); read != MapResult::Read) {
    return read;
  }
  const auto cells = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
  // Every cell starts as the empty tile, so a gid of 0, which is Tiled's empty cell, needs no
  // write below.
  map.names.assign(cells, emptyTile);
  for (std::size_t i = 0; i < cells; ++i) {
    const std::uint32_t gid = data.gids[i];
    const auto x = static_cast<int>(i % static_cast<std::size_t>(map.width));
    const auto y = static_cast<int>(i / static_cast<std::size_t>(map.width));
    // Tested before the range, since a flip bit makes the gid huge and it would be refused as
    // beyond the tileset instead. Cell 70 of a map 32 wide is reported as x 6, y 2.
    if ((gid & kFlipBits) != 0) {
      return Refuse(MapResult::Flipped, fault,
                    "%s: the cell at x %d, y %d is flipped or rotated, which screen 4 cannot show",
                    layer.place.c_str(), x, y);
    }
    if (gid == 0) {
      continue;
    }
    // The first half guards the second: the gids are unsigned, so a gid below `firstGid` would
    // wrap round in the subtraction. With a first gid of 1, gid 6 becomes name 5.
    if (gid < firstGid || gid - firstGid >= kTileCount) {
      return Refuse(MapResult::BeyondTileset, fault,
                    "%s: the cell at x %d, y %d has gid %u, beyond the tileset's gids %u to %u",
                    layer.place.c_str(), x, y, gid, firstGid, firstGid + kTileCount - 1);
    }
    map.names[i] = static_cast<std::uint8_t>(gid - firstGid);
  }
  return MapResult::Read;
}
