// Maps and tilesets in Tiled's JSON, through nlohmann-json. Its exceptions stop here: a parse
// error becomes a refusal with its line and column, a number too large for a double one
// without, and every value is checked for its type before it is taken, so no other error is
// thrown.
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tiled/map_rules.h"
#include "tiled/text_place.h"

namespace {

using Json = nlohmann::json;

// Larger than any size a map may have, so that a huge value is still refused as too large.
constexpr long long kHuge = 100000000000LL;

MapResult ReadCount(const Json& object, const char* key, const std::string& path, Count& count,
                    MapFault& fault) {
  const auto found = object.find(key);
  if (found == object.end()) {
    return MapResult::Read;
  }
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    count.value = value > static_cast<std::uint64_t>(kHuge) ? kHuge : static_cast<long long>(value);
  } else if (found->is_number_integer()) {
    const auto value = found->get<std::int64_t>();
    count.value = value < -kHuge ? -kHuge : value;
  } else {
    return Refuse(MapResult::Malformed, fault, "%s%s%s is not a whole number", path.c_str(),
                  path.empty() ? "" : ".", key);
  }
  count.given = true;
  return MapResult::Read;
}

MapResult ReadText(const Json& object, const char* key, const std::string& path, std::string& text,
                   MapFault& fault) {
  const auto found = object.find(key);
  if (found == object.end()) {
    return MapResult::Read;
  }
  if (!found->is_string()) {
    return Refuse(MapResult::Malformed, fault, "%s%s%s is not a string", path.c_str(),
                  path.empty() ? "" : ".", key);
  }
  text = found->get<std::string>();
  return MapResult::Read;
}

MapResult ReadTilesetShape(const Json& object, const std::string& path, TilesetEntry& tileset,
                           MapFault& fault) {
  MapResult result = ReadCount(object, "tilewidth", path, tileset.tileWidth, fault);
  if (result == MapResult::Read) {
    result = ReadCount(object, "tileheight", path, tileset.tileHeight, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(object, "tilecount", path, tileset.tileCount, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(object, "columns", path, tileset.columns, fault);
  }
  return result;
}

MapResult ReadHeader(const Json& root, MapHeader& header, MapFault& fault) {
  header.place = "the map";
  const auto infinite = root.find("infinite");
  if (infinite != root.end() && !infinite->is_boolean()) {
    return Refuse(MapResult::Malformed, fault, "infinite is not true or false");
  }
  header.infinite = infinite != root.end() && infinite->get<bool>();
  MapResult result = ReadText(root, "orientation", "", header.orientation, fault);
  if (result == MapResult::Read) {
    result = ReadCount(root, "width", "", header.width, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(root, "height", "", header.height, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(root, "tilewidth", "", header.tileWidth, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(root, "tileheight", "", header.tileHeight, fault);
  }
  return result;
}

MapResult ReadTilesets(const Json& root, std::vector<TilesetEntry>& tilesets, MapFault& fault) {
  const auto found = root.find("tilesets");
  if (found == root.end()) {
    return MapResult::Read;
  }
  if (!found->is_array()) {
    return Refuse(MapResult::Malformed, fault, "tilesets is not an array");
  }
  for (std::size_t i = 0; i < found->size(); ++i) {
    const Json& object = (*found)[i];
    TilesetEntry tileset;
    tileset.place = "tilesets[" + std::to_string(i) + "]";
    if (!object.is_object()) {
      return Refuse(MapResult::Malformed, fault, "%s is not an object", tileset.place.c_str());
    }
    MapResult result = ReadCount(object, "firstgid", tileset.place, tileset.firstGid, fault);
    if (result == MapResult::Read) {
      result = ReadText(object, "source", tileset.place, tileset.source, fault);
    }
    if (result == MapResult::Read && tileset.source.empty()) {
      result = ReadTilesetShape(object, tileset.place, tileset, fault);
    }
    if (result != MapResult::Read) {
      return result;
    }
    tilesets.push_back(std::move(tileset));
  }
  return MapResult::Read;
}

struct Layers {
  std::vector<LayerEntry> entries;
  std::vector<const Json*> objects;
  std::vector<std::string> paths;
};

// The tile layers of `object`'s layers, those of its group layers too, in the order of the file;
// the recursion stops at kMaxNesting group layers.
// NOLINTNEXTLINE(misc-no-recursion)
MapResult ReadLayers(const Json& object, const std::string& path, int depth, Layers& layers,
                     MapFault& fault) {
  const auto found = object.find("layers");
  if (found == object.end()) {
    return MapResult::Read;
  }
  const std::string arrayPath = path.empty() ? "layers" : path + ".layers";
  if (!found->is_array()) {
    return Refuse(MapResult::Malformed, fault, "%s is not an array", arrayPath.c_str());
  }
  if (depth > kMaxNesting) {
    return Refuse(MapResult::Malformed, fault, "group layers are nested more than %d deep, at %s",
                  kMaxNesting, arrayPath.c_str());
  }
  for (std::size_t i = 0; i < found->size(); ++i) {
    const Json& layer = (*found)[i];
    const std::string layerPath = arrayPath + "[" + std::to_string(i) + "]";
    std::string type;
    MapResult result = layer.is_object()
                           ? ReadText(layer, "type", layerPath, type, fault)
                           : Refuse(MapResult::Malformed, fault, "%s is not an object", layerPath.c_str());
    if (result == MapResult::Read && type == "group") {
      result = ReadLayers(layer, layerPath, depth + 1, layers, fault);
    } else if (result == MapResult::Read && type == "tilelayer") {
      LayerEntry entry;
      result = ReadText(layer, "name", layerPath, entry.name, fault);
      entry.place = "layer " + ShownName(entry.name) + " at " + layerPath;
      if (result == MapResult::Read) {
        result = ReadCount(layer, "width", layerPath, entry.width, fault);
      }
      if (result == MapResult::Read) {
        result = ReadCount(layer, "height", layerPath, entry.height, fault);
      }
      layers.entries.push_back(std::move(entry));
      layers.objects.push_back(&layer);
      layers.paths.push_back(layerPath);
    }
    if (result != MapResult::Read) {
      return result;
    }
  }
  return MapResult::Read;
}

MapResult ReadData(const Json& layer, const std::string& path, const LayerEntry& entry, LayerData& data,
                   MapFault& fault) {
  data.encoding = "csv";
  MapResult result = ReadText(layer, "encoding", path, data.encoding, fault);
  if (result == MapResult::Read) {
    result = ReadText(layer, "compression", path, data.compression, fault);
  }
  if (result != MapResult::Read) {
    return result;
  }
  const auto found = layer.find("data");
  if (found == layer.end()) {
    return Refuse(MapResult::Malformed, fault, "%s has no data", entry.place.c_str());
  }
  if (found->is_string()) {
    data.text = found->get<std::string>();
    return MapResult::Read;
  }
  if (!found->is_array()) {
    return Refuse(MapResult::Malformed, fault, "%s.data is not an array or a string", path.c_str());
  }
  data.hasGids = true;
  data.gids.reserve(found->size());
  for (std::size_t i = 0; i < found->size(); ++i) {
    const Json& gid = (*found)[i];
    if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > 0xFFFFFFFFu) {
      return Refuse(MapResult::Malformed, fault, "%s.data[%llu] is not a gid", path.c_str(),
                    static_cast<unsigned long long>(i));
    }
    data.gids.push_back(static_cast<std::uint32_t>(gid.get<std::uint64_t>()));
  }
  return MapResult::Read;
}

MapResult Parse(const std::uint8_t* bytes, std::size_t size, Json& root, MapFault& fault) {
  try {
    root = Json::parse(bytes, bytes + size);
  } catch (const Json::parse_error& error) {
    int line = 0;
    int column = 0;
    PlaceOfOffset(bytes, error.byte == 0 ? 0 : std::min<std::size_t>(error.byte - 1, size), line, column);
    // The library's words after its own name and place: "... column 5: syntax error while ...".
    const std::string words = error.what();
    const std::size_t at = words.find(": ", words.find("column"));
    return Refuse(MapResult::Malformed, fault, "the JSON is not well-formed at line %d, column %d: %s", line,
                  column, at == std::string::npos ? words.c_str() : words.c_str() + at + 2);
  } catch (const Json::out_of_range& error) {
    // A number past a double's range, which the library names with no place.
    const std::string words = error.what();
    const std::size_t at = words.find("] ");
    return Refuse(MapResult::Malformed, fault, "the JSON is not well-formed: %s",
                  at == std::string::npos ? words.c_str() : words.c_str() + at + 2);
  }
  if (!root.is_object()) {
    return Refuse(MapResult::Malformed, fault, "the JSON is not an object");
  }
  return MapResult::Read;
}

} // namespace

MapResult ReadTmj(const std::uint8_t* bytes, std::size_t size, const char* layer, std::uint8_t emptyTile,
                  TiledMap& map, MapFault& fault) {
  Json root;
  MapHeader header;
  std::vector<TilesetEntry> tilesets;
  Layers layers;
  std::size_t picked = 0;
  LayerData data;
  MapResult result = Parse(bytes, size, root, fault);
  if (result == MapResult::Read) {
    result = ReadHeader(root, header, fault);
  }
  if (result == MapResult::Read) {
    result = CheckHeader(header, map, fault);
  }
  if (result == MapResult::Read) {
    result = ReadTilesets(root, tilesets, fault);
  }
  if (result == MapResult::Read) {
    result = CheckTilesets(tilesets, map, fault);
  }
  if (result == MapResult::Read) {
    result = ReadLayers(root, "", 1, layers, fault);
  }
  if (result == MapResult::Read) {
    result = PickLayer(layers.entries, layer, map, picked, fault);
  }
  if (result == MapResult::Read) {
    result = ReadData(*layers.objects[picked], layers.paths[picked], layers.entries[picked], data, fault);
  }
  if (result == MapResult::Read) {
    result = NamesOfData(data, layers.entries[picked], static_cast<std::uint32_t>(tilesets[0].firstGid.value),
                         emptyTile, map, fault);
  }
  return result;
}

MapResult CheckTsj(const std::uint8_t* bytes, std::size_t size, int scale, MapFault& fault) {
  Json root;
  MapResult result = Parse(bytes, size, root, fault);
  TilesetEntry tileset;
  tileset.place = "the tileset";
  if (result == MapResult::Read) {
    result = ReadTilesetShape(root, "", tileset, fault);
  }
  return result == MapResult::Read ? CheckTilesetShape(tileset, scale, fault) : result;
}
