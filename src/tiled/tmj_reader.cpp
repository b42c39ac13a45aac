// Maps and tilesets in Tiled's JSON, through nlohmann-json. Its exceptions stop here: a parse
// error becomes a refusal with its line and column, a number too large for a double one
// without, and every value is checked for its type before it is taken, so no other error is
// thrown.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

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

struct CountField {
  const char* key;
  Count* count;
};

MapResult ReadCounts(const Json& object, const std::string& path, std::initializer_list<CountField> fields,
                     MapFault& fault) {
  for (const CountField& field : fields) {
    if (const MapResult result = ReadCount(object, field.key, path, *field.count, fault);
        result != MapResult::Read) {
      return result;
    }
  }
  return MapResult::Read;
}

MapResult ReadTilesetShape(const Json& object, const std::string& path, TilesetEntry& tileset,
                           MapFault& fault) {
  if (const MapResult result = ReadText(object, "image", path, tileset.image, fault);
      result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = ReadText(object, "transparentcolor", path, tileset.transparent, fault);
      result != MapResult::Read) {
    return result;
  }
  return ReadCounts(object, path,
                    {{"tilewidth", &tileset.tileWidth},
                     {"tileheight", &tileset.tileHeight},
                     {"tilecount", &tileset.tileCount},
                     {"columns", &tileset.columns},
                     {"margin", &tileset.margin},
                     {"spacing", &tileset.spacing},
                     {"imagewidth", &tileset.imageWidth},
                     {"imageheight", &tileset.imageHeight}},
                    fault);
}

MapResult ReadHeader(const Json& root, MapHeader& header, MapFault& fault) {
  header.place = "the map";
  const auto infinite = root.find("infinite");
  if (infinite != root.end() && !infinite->is_boolean()) {
    return Refuse(MapResult::Malformed, fault, "infinite is not true or false");
  }
  header.infinite = infinite != root.end() && infinite->get<bool>();
  if (const MapResult result = ReadText(root, "orientation", "", header.orientation, fault);
      result != MapResult::Read) {
    return result;
  }
  return ReadCounts(root, "",
                    {{"width", &header.width},
                     {"height", &header.height},
                     {"tilewidth", &header.tileWidth},
                     {"tileheight", &header.tileHeight}},
                    fault);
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
    if (const MapResult result = ReadCount(object, "firstgid", tileset.place, tileset.firstGid, fault);
        result != MapResult::Read) {
      return result;
    }
    if (const MapResult result = ReadText(object, "source", tileset.place, tileset.source, fault);
        result != MapResult::Read) {
      return result;
    }
    if (const MapResult result = tileset.source.empty()
                                     ? ReadTilesetShape(object, tileset.place, tileset, fault)
                                     : MapResult::Read;
        result != MapResult::Read) {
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

MapResult ReadLayer(const Json& layer, const std::string& layerPath, int depth, const LayerLook& outer,
                    Layers& layers, MapFault& fault);

// A layer's or a group's look within the groups it is in.
MapResult ReadLook(const Json& layer, const std::string& path, const LayerLook& outer, LayerLook& look,
                   MapFault& fault) {
  LayerLook own;
  if (const auto visible = layer.find("visible"); visible != layer.end()) {
    if (!visible->is_boolean()) {
      return Refuse(MapResult::Malformed, fault, "%s.visible is not true or false", path.c_str());
    }
    own.visible = visible->get<bool>();
  }
  if (const MapResult result = ReadText(layer, "tintcolor", path, own.tint, fault);
      result != MapResult::Read) {
    return result;
  }
  for (const auto& [key, number] : {std::pair<const char*, double*>{"opacity", &own.opacity},
                                    {"offsetx", &own.offsetX},
                                    {"offsety", &own.offsetY}}) {
    const auto found = layer.find(key);
    if (found == layer.end()) {
      continue;
    }
    if (!found->is_number()) {
      return Refuse(MapResult::Malformed, fault, "%s.%s is not a number", path.c_str(), key);
    }
    *number = found->get<double>();
  }
  return LookWithin(outer, own, path, look, fault);
}

// The tile layers of `object`'s layers, those of its group layers too, in the order of the file;
// the recursion stops at kMaxNesting group layers.
// NOLINTNEXTLINE(misc-no-recursion)
MapResult ReadLayers(const Json& object, const std::string& path, int depth, const LayerLook& outer,
                     Layers& layers, MapFault& fault) {
  const auto found = object.find("layers");
  if (found == object.end()) {
    return MapResult::Read;
  }
  const std::string arrayPath = path.empty() ? "layers" : path + ".layers";
  if (!found->is_array()) {
    return Refuse(MapResult::Malformed, fault, "%s is not an array", arrayPath.c_str());
  }
  if (depth > kMaxNesting) {
    return Refuse(MapResult::Malformed, fault, "group layers are nested too deeply, more than %d, at %s",
                  kMaxNesting, arrayPath.c_str());
  }
  for (std::size_t i = 0; i < found->size(); ++i) {
    const Json& layer = (*found)[i];
    const std::string layerPath = arrayPath + "[" + std::to_string(i) + "]";
    if (const MapResult result = ReadLayer(layer, layerPath, depth, outer, layers, fault);
        result != MapResult::Read) {
      return result;
    }
  }
  return MapResult::Read;
}

// One layer of a layers array: a group's layers, a tile layer, or another kind, left out.
// NOLINTNEXTLINE(misc-no-recursion)
MapResult ReadLayer(const Json& layer, const std::string& layerPath, int depth, const LayerLook& outer,
                    Layers& layers, MapFault& fault) {
  if (!layer.is_object()) {
    return Refuse(MapResult::Malformed, fault, "%s is not an object", layerPath.c_str());
  }
  std::string type;
  if (const MapResult result = ReadText(layer, "type", layerPath, type, fault); result != MapResult::Read) {
    return result;
  }
  if (type == "group") {
    LayerLook look;
    if (const MapResult result = ReadLook(layer, layerPath, outer, look, fault); result != MapResult::Read) {
      return result;
    }
    return ReadLayers(layer, layerPath, depth + 1, look, layers, fault);
  }
  if (type != "tilelayer") {
    return MapResult::Read;
  }
  LayerEntry entry;
  const MapResult name = ReadText(layer, "name", layerPath, entry.name, fault);
  entry.place = "layer " + ShownName(entry.name) + " at " + layerPath;
  if (name != MapResult::Read) {
    return name;
  }
  if (const MapResult result =
          ReadCounts(layer, layerPath, {{"width", &entry.width}, {"height", &entry.height}}, fault);
      result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = ReadLook(layer, layerPath, outer, entry.look, fault);
      result != MapResult::Read) {
    return result;
  }
  if (const auto visible = layer.find("visible"); visible != layer.end()) {
    entry.visible = visible->get<bool>();
  }
  layers.entries.push_back(std::move(entry));
  layers.objects.push_back(&layer);
  layers.paths.push_back(layerPath);
  return MapResult::Read;
}

MapResult ReadData(const Json& layer, const std::string& path, const LayerEntry& entry, LayerData& data,
                   MapFault& fault) {
  data.encoding = "csv";
  if (const MapResult result = ReadText(layer, "encoding", path, data.encoding, fault);
      result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = ReadText(layer, "compression", path, data.compression, fault);
      result != MapResult::Read) {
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

// Arrays and objects inside one another, at most: a map's layers, each in its group, and
// what a layer holds.
constexpr int kMaxJsonDepth = 2 * kMaxNesting + 8;
// Keys, strings, arrays and objects, at most, which the tree keeps each in memory of its own;
// and values of any kind, at most: 32 layers of 256 x 256 cells.
constexpr long long kMaxJsonItems = 1LL << 18;
constexpr long long kMaxJsonValues = 1LL << 21;

// A first pass over the events of the JSON, which builds nothing: it stops at once at a root
// that is no object, at too deep a nesting or at too many items, before the tree is built.
// Anything not well-formed is left to the parse that builds the tree, which names its place.
class ShapeCheck : public nlohmann::json_sax<Json> {
public:
  enum class Found { Fine, NotAnObject, TooDeep, TooMany, TooManyValues };

  Found found() const { return found_; }

  bool null() override { return Value(); }
  bool boolean(bool /*value*/) override { return Value(); }
  bool number_integer(number_integer_t /*value*/) override { return Value(); }
  bool number_unsigned(number_unsigned_t /*value*/) override { return Value(); }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return Value(); }
  bool string(string_t& /*value*/) override { return Value() && Item(); }
  bool binary(binary_t& /*value*/) override { return Value(); }
  bool key(string_t& /*value*/) override { return Item(); }
  bool start_object(std::size_t /*elements*/) override {
    started_ = true;
    return Open();
  }
  bool start_array(std::size_t /*elements*/) override { return Value() && Open(); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

private:
  // A value other than an object as the first is a root that is no object.
  bool Value() {
    return (started_ || Stop(Found::NotAnObject)) &&
           (++values_ <= kMaxJsonValues || Stop(Found::TooManyValues));
  }
  bool Item() { return ++items_ <= kMaxJsonItems || Stop(Found::TooMany); }
  bool Open() { return (++depth_ <= kMaxJsonDepth || Stop(Found::TooDeep)) && Item(); }
  bool Close() {
    --depth_;
    return true;
  }
  bool Stop(Found found) {
    found_ = found;
    return false;
  }

  Found found_ = Found::Fine;
  bool started_ = false;
  int depth_ = 0;
  long long items_ = 0;
  long long values_ = 0;
};

MapResult CheckShape(const std::uint8_t* bytes, std::size_t size, MapFault& fault) {
  ShapeCheck check;
  (void)Json::sax_parse(bytes, bytes + size, &check);
  switch (check.found()) {
  case ShapeCheck::Found::NotAnObject:
    return Refuse(MapResult::Malformed, fault, "the JSON is not an object");
  case ShapeCheck::Found::TooDeep:
    return Refuse(MapResult::Malformed, fault,
                  "the JSON is nested too deeply: more than %d arrays and objects inside one another",
                  kMaxJsonDepth);
  case ShapeCheck::Found::TooMany:
    return Refuse(MapResult::TooLarge, fault,
                  "the JSON holds more than %lld keys, strings, arrays and objects", kMaxJsonItems);
  case ShapeCheck::Found::TooManyValues:
    return Refuse(MapResult::TooLarge, fault, "the JSON holds more than %lld values", kMaxJsonValues);
  case ShapeCheck::Found::Fine:
    break;
  }
  return MapResult::Read;
}

MapResult Parse(const std::uint8_t* bytes, std::size_t size, Json& root, MapFault& fault) {
  if (const MapResult result = CheckShape(bytes, size, fault); result != MapResult::Read) {
    return result;
  }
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
  if (const MapResult result = Parse(bytes, size, root, fault); result != MapResult::Read) {
    return result;
  }
  MapHeader header;
  if (const MapResult result = ReadHeader(root, header, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckHeader(header, map, fault); result != MapResult::Read) {
    return result;
  }
  std::vector<TilesetEntry> tilesets;
  if (const MapResult result = ReadTilesets(root, tilesets, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckTilesets(tilesets, map, fault); result != MapResult::Read) {
    return result;
  }
  Layers layers;
  if (const MapResult result = ReadLayers(root, "", 1, LayerLook{}, layers, fault);
      result != MapResult::Read) {
    return result;
  }
  std::size_t picked = 0;
  if (const MapResult result = PickLayer(layers.entries, layer, map, picked, fault);
      result != MapResult::Read) {
    return result;
  }
  LayerData data;
  if (const MapResult result =
          ReadData(*layers.objects[picked], layers.paths[picked], layers.entries[picked], data, fault);
      result != MapResult::Read) {
    return result;
  }
  return NamesOfData(data, layers.entries[picked], static_cast<std::uint32_t>(tilesets[0].firstGid.value),
                     emptyTile, map, fault);
}

MapResult CheckTsj(const std::uint8_t* bytes, std::size_t size, int scale, MapFault& fault) {
  Json root;
  if (const MapResult result = Parse(bytes, size, root, fault); result != MapResult::Read) {
    return result;
  }
  TilesetEntry tileset;
  tileset.place = "the tileset";
  const MapResult result = ReadTilesetShape(root, "", tileset, fault);
  return result == MapResult::Read ? CheckTilesetShape(tileset, scale, fault) : result;
}

MapResult ReadTmjScene(const std::uint8_t* bytes, std::size_t size, TiledScene& scene, MapFault& fault) {
  Json root;
  if (const MapResult result = Parse(bytes, size, root, fault); result != MapResult::Read) {
    return result;
  }
  MapHeader header;
  if (const MapResult result = ReadHeader(root, header, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckSceneHeader(header, scene, fault); result != MapResult::Read) {
    return result;
  }
  std::vector<TilesetEntry> tilesets;
  if (const MapResult result = ReadTilesets(root, tilesets, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = SceneTilesets(tilesets, scene, fault); result != MapResult::Read) {
    return result;
  }
  Layers layers;
  if (const MapResult result = ReadLayers(root, "", 1, LayerLook{}, layers, fault);
      result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckSceneCells(layers.entries, scene, fault); result != MapResult::Read) {
    return result;
  }
  for (std::size_t i = 0; i < layers.entries.size(); ++i) {
    LayerData data;
    TiledLayer layer;
    if (const MapResult result =
            ReadData(*layers.objects[i], layers.paths[i], layers.entries[i], data, fault);
        result != MapResult::Read) {
      return result;
    }
    if (const MapResult result = SceneLayer(data, layers.entries[i], scene, layer, fault);
        result != MapResult::Read) {
      return result;
    }
    scene.layers.push_back(std::move(layer));
  }
  return MapResult::Read;
}

MapResult ReadTsjInfo(const std::uint8_t* bytes, std::size_t size, TiledTilesetInfo& info, MapFault& fault) {
  Json root;
  if (const MapResult result = Parse(bytes, size, root, fault); result != MapResult::Read) {
    return result;
  }
  TilesetEntry tileset;
  tileset.place = "the tileset";
  const MapResult result = ReadTilesetShape(root, "", tileset, fault);
  return result == MapResult::Read ? TilesetInfoOf(tileset, info, fault) : result;
}
