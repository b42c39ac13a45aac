#include "tiled/map_rules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

MapResult Refuse(MapResult result, MapFault& fault, const char* format, ...) { // NOLINT(cert-dcl50-cpp)
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(fault.reason, sizeof fault.reason, format, arguments);
  va_end(arguments);
  return result;
}

std::string ShownName(const std::string& name) {
  std::string shown = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

bool ParseWhole(const std::string& text, long long& value) {
  std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (at == text.size()) {
    return false;
  }
  long long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') {
      return false;
    }
    // Past any size a map may have, the number need not be kept exactly.
    magnitude = magnitude < 100000000000LL ? magnitude * 10 + (text[at] - '0') : magnitude;
  }
  value = text[0] == '-' ? -magnitude : magnitude;
  return true;
}

namespace {

// A gid's low 28 bits number the tile, the top four its flips and rotation, so the tileset's
// last gid may be at most this.
constexpr long long kMaxGid = 0x0FFFFFFF;
constexpr long long kMaxFirstGid = kMaxGid - (kTileCount - 1);

MapResult Missing(const std::string& place, const char* what, MapFault& fault) {
  return Refuse(MapResult::Malformed, fault, "%s gives no %s", place.c_str(), what);
}

} // namespace

MapResult CheckHeader(const MapHeader& header, TiledMap& map, MapFault& fault) {
  const char* place = header.place.c_str();
  if (header.orientation != "orthogonal") {
    return Refuse(MapResult::NotOrthogonal, fault,
                  "%s is %s, not orthogonal; only an orthogonal map is a name table", place,
                  header.orientation.empty() ? "of no orientation" : ShownName(header.orientation).c_str());
  }
  if (header.infinite) {
    return Refuse(MapResult::Infinite, fault,
                  "%s is infinite; untick Infinite in the map's properties in Tiled to give it a fixed size",
                  place);
  }
  if (!header.width.given || !header.height.given) {
    return Missing(header.place, "width and height", fault);
  }
  if (header.width.value < 1 || header.height.value < 1) {
    return Refuse(MapResult::Malformed, fault, "%s is %lld x %lld cells, which holds no cell", place,
                  header.width.value, header.height.value);
  }
  if (header.width.value > kMaxCells || header.height.value > kMaxCells) {
    return Refuse(MapResult::TooLarge, fault, "%s is %lld x %lld cells; a map is at most %d x %d", place,
                  header.width.value, header.height.value, kMaxCells, kMaxCells);
  }
  if (!header.tileWidth.given || !header.tileHeight.given) {
    return Missing(header.place, "tile width and height", fault);
  }
  const long long tile = header.tileWidth.value;
  if (tile != header.tileHeight.value || tile < 8 || tile > 8LL * kMaxScale || tile % 8 != 0) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has tiles of %lld x %lld pixels; they must be square, of 8 times 1 to %d pixels", place,
                  tile, header.tileHeight.value, kMaxScale);
  }
  map.width = static_cast<int>(header.width.value);
  map.height = static_cast<int>(header.height.value);
  map.scale = static_cast<int>(tile / 8);
  return MapResult::Read;
}

MapResult CheckTilesetShape(const TilesetEntry& tileset, int scale, MapFault& fault) {
  const char* place = tileset.place.c_str();
  if (!tileset.tileWidth.given || !tileset.tileHeight.given) {
    return Missing(tileset.place, "tile width and height", fault);
  }
  const long long tile = 8LL * scale;
  if (tileset.tileWidth.value != tile || tileset.tileHeight.value != tile) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has tiles of %lld x %lld pixels, not the map's %lld x %lld", place,
                  tileset.tileWidth.value, tileset.tileHeight.value, tile, tile);
  }
  long long count = tileset.tileCount.value;
  long long columns = tileset.columns.value;
  if (!tileset.tileCount.given || !tileset.columns.given) {
    if (!tileset.imageWidth.given || !tileset.imageHeight.given) {
      return Missing(tileset.place,
                     "tile count and columns, nor the width and height of its image to count them", fault);
    }
    const long long margin = tileset.margin.value;
    const long long spacing = tileset.spacing.value;
    if (margin < 0 || spacing < 0) {
      return Refuse(MapResult::Malformed, fault, "%s has a margin of %lld and a spacing of %lld, below 0",
                    place, margin, spacing);
    }
    // As Tiled counts an old tileset's tiles: as many as fit whole between the margins (kept
    // below a million each way, far past any tileset, so the count cannot overflow).
    const auto fitting = [&](long long side) {
      return std::clamp((side - 2 * margin + spacing) / (tile + spacing), 0LL, 1000000LL);
    };
    columns = fitting(tileset.imageWidth.value);
    count = fitting(tileset.imageHeight.value) * columns;
  }
  if (count != kTileCount || columns != kTileColumns) {
    return Refuse(MapResult::BadTileset, fault,
                  "%s has %lld tiles in %lld columns; a tile set's tileset has %d in %d, as zandrel-map "
                  "--tileset writes it",
                  place, count, columns, kTileCount, kTileColumns);
  }
  return MapResult::Read;
}

MapResult CheckTilesets(const std::vector<TilesetEntry>& tilesets, TiledMap& map, MapFault& fault) {
  if (tilesets.size() != 1) {
    return Refuse(MapResult::BadTileset, fault, "the map has %llu tilesets; it must have one, of %d tiles",
                  static_cast<unsigned long long>(tilesets.size()), kTileCount);
  }
  const TilesetEntry& tileset = tilesets[0];
  if (!tileset.firstGid.given || tileset.firstGid.value < 1 || tileset.firstGid.value > kMaxFirstGid) {
    return Refuse(MapResult::Malformed, fault, "%s gives no first gid from 1 to %lld", tileset.place.c_str(),
                  kMaxFirstGid);
  }
  if (tileset.source.empty()) {
    const MapResult shape = CheckTilesetShape(tileset, map.scale, fault);
    if (shape != MapResult::Read) {
      return shape;
    }
  }
  map.tilesetSource = tileset.source;
  return MapResult::Read;
}

MapResult PickLayer(const std::vector<LayerEntry>& layers, const char* wanted, const TiledMap& map,
                    std::size_t& index, MapFault& fault) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (wanted == nullptr || layers[i].name == wanted) {
      if (found == 1) {
        return wanted == nullptr
                   ? Refuse(MapResult::TwoLayers, fault,
                            "the map has more than one tile layer (%s, %s); name the one to read",
                            layers[index].place.c_str(), layers[i].place.c_str())
                   : Refuse(MapResult::TwoLayers, fault, "the map has two tile layers named %s (%s, %s)",
                            ShownName(wanted).c_str(), layers[index].place.c_str(), layers[i].place.c_str());
      }
      index = i;
      found = 1;
    }
  }
  if (found == 0) {
    return wanted == nullptr ? Refuse(MapResult::NoLayer, fault, "the map has no tile layer")
                             : Refuse(MapResult::NoLayer, fault, "the map has no tile layer named %s",
                                      ShownName(wanted).c_str());
  }
  const LayerEntry& layer = layers[index];
  if (!layer.width.given || !layer.height.given) {
    return Missing(layer.place, "width and height", fault);
  }
  if (layer.width.value != map.width || layer.height.value != map.height) {
    return Refuse(MapResult::CellCount, fault, "%s is %lld x %lld cells, not the map's %d x %d",
                  layer.place.c_str(), layer.width.value, layer.height.value, map.width, map.height);
  }
  return MapResult::Read;
}
