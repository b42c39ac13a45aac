// Maps and tilesets in Tiled's XML, from the tree of xml_document.h.
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "tiled/map_rules.h"
#include "tiled/xml_document.h"

namespace {

std::string PlaceOf(const char* what, const XmlElement& element) {
  return std::string(what) + " at line " + std::to_string(element.line);
}

MapResult ReadCount(const XmlElement& element, const char* name, const std::string& place, Count& count,
                    MapFault& fault) {
  const std::string* value = FindAttribute(element, name);
  if (value == nullptr) {
    return MapResult::Read;
  }
  if (!ParseWhole(*value, count.value)) {
    return Refuse(MapResult::Malformed, fault, "%s: its %s %s is not a whole number", place.c_str(), name,
                  ShownName(*value).c_str());
  }
  count.given = true;
  return MapResult::Read;
}

struct CountField {
  const char* name;
  Count* count;
};

MapResult ReadCounts(const XmlElement& element, const std::string& place,
                     std::initializer_list<CountField> fields, MapFault& fault) {
  for (const CountField& field : fields) {
    if (const MapResult result = ReadCount(element, field.name, place, *field.count, fault);
        result != MapResult::Read) {
      return result;
    }
  }
  return MapResult::Read;
}

std::string TextOf(const XmlElement& element, const char* name) {
  const std::string* value = FindAttribute(element, name);
  return value == nullptr ? std::string() : *value;
}

MapResult ParseFailure(XmlResult result, const XmlFault& xml, const char* root, MapFault& fault) {
  switch (result) {
  case XmlResult::NoMemory:
    return Refuse(MapResult::NoMemory, fault, "%s", xml.reason);
  case XmlResult::OtherRoot:
    return Refuse(MapResult::Malformed, fault, "the XML's first element is %s, not %s",
                  ShownName(xml.reason).c_str(), root);
  case XmlResult::TooDeep:
    return Refuse(MapResult::Malformed, fault, "the XML is nested too deeply at line %d: %s", xml.line,
                  xml.reason);
  case XmlResult::TooMany:
    return Refuse(MapResult::TooLarge, fault,
                  "the XML holds too many tilesets, layers and groups at line %d: %s", xml.line, xml.reason);
  case XmlResult::Parsed:
  case XmlResult::Malformed:
    break;
  }
  if (xml.line == 0) {
    return Refuse(MapResult::Malformed, fault, "the XML is not well-formed: %s", xml.reason);
  }
  return Refuse(MapResult::Malformed, fault, "the XML is not well-formed at line %d, column %d: %s", xml.line,
                xml.column, xml.reason);
}

// The tileset's own values, and its image's size, which an old tileset gives instead of its
// count and columns.
MapResult ReadTilesetShape(const XmlDocument& document, const XmlElement& element, TilesetEntry& tileset,
                           MapFault& fault) {
  if (const MapResult result = ReadCounts(element, tileset.place,
                                          {{"tilewidth", &tileset.tileWidth},
                                           {"tileheight", &tileset.tileHeight},
                                           {"tilecount", &tileset.tileCount},
                                           {"columns", &tileset.columns},
                                           {"margin", &tileset.margin},
                                           {"spacing", &tileset.spacing}},
                                          fault);
      result != MapResult::Read) {
    return result;
  }
  for (const std::size_t child : element.children) {
    const XmlElement& image = document.elements[child];
    if (image.name == "image") {
      tileset.image = TextOf(image, "source");
      tileset.transparent = TextOf(image, "trans");
      return ReadCounts(image, PlaceOf("the tileset's image", image),
                        {{"width", &tileset.imageWidth}, {"height", &tileset.imageHeight}}, fault);
    }
  }
  return MapResult::Read;
}

// The map's element's own values.
MapResult ReadHeader(const XmlElement& root, MapHeader& header, MapFault& fault) {
  header.place = PlaceOf("the map", root);
  header.orientation = TextOf(root, "orientation");
  header.infinite = TextOf(root, "infinite") == "1";
  return ReadCounts(root, header.place,
                    {{"width", &header.width},
                     {"height", &header.height},
                     {"tilewidth", &header.tileWidth},
                     {"tileheight", &header.tileHeight}},
                    fault);
}

struct MapParts {
  std::vector<TilesetEntry> tilesets;
  std::vector<LayerEntry> layers;
  std::vector<std::size_t> layerElements;
};

MapResult ReadNumber(const XmlElement& element, const char* name, const std::string& place, double& number,
                     MapFault& fault) {
  const std::string* value = FindAttribute(element, name);
  if (value != nullptr && !ParseNumber(*value, number)) {
    return Refuse(MapResult::Malformed, fault, "%s: its %s %s is not a number", place.c_str(), name,
                  ShownName(*value).c_str());
  }
  return MapResult::Read;
}

// A layer's or a group's look within the groups it is in.
MapResult ReadLook(const XmlElement& element, const std::string& place, const LayerLook& outer,
                   LayerLook& look, MapFault& fault) {
  LayerLook own;
  own.visible = TextOf(element, "visible") != "0";
  own.tint = TextOf(element, "tintcolor");
  for (const auto& [name, number] : {std::pair<const char*, double*>{"opacity", &own.opacity},
                                     {"offsetx", &own.offsetX},
                                     {"offsety", &own.offsetY}}) {
    if (const MapResult result = ReadNumber(element, name, place, *number, fault);
        result != MapResult::Read) {
      return result;
    }
  }
  return LookWithin(outer, own, place, look, fault);
}

// The tilesets and the tile layers, those in group layers too, in the order of the file.
MapResult ReadParts(const XmlDocument& document, MapParts& parts, MapFault& fault) {
  struct Pending {
    std::size_t index;
    LayerLook look; // of the groups it is in
  };
  std::vector<Pending> pending;
  for (auto child = document.elements[0].children.rbegin(); child != document.elements[0].children.rend();
       ++child) {
    pending.push_back({*child, {}});
  }
  while (!pending.empty()) {
    const Pending next = pending.back();
    const std::size_t index = next.index;
    pending.pop_back();
    const XmlElement& element = document.elements[index];
    if (element.name == "tileset") {
      TilesetEntry tileset;
      tileset.place = PlaceOf("the tileset", element);
      tileset.source = TextOf(element, "source");
      if (const MapResult result = ReadCount(element, "firstgid", tileset.place, tileset.firstGid, fault);
          result != MapResult::Read) {
        return result;
      }
      if (const MapResult result =
              tileset.source.empty() ? ReadTilesetShape(document, element, tileset, fault) : MapResult::Read;
          result != MapResult::Read) {
        return result;
      }
      parts.tilesets.push_back(std::move(tileset));
    } else if (element.name == "layer") {
      LayerEntry layer;
      layer.name = TextOf(element, "name");
      layer.visible = TextOf(element, "visible") != "0";
      layer.place = "layer " + ShownName(layer.name) + " at line " + std::to_string(element.line);
      if (const MapResult result =
              ReadCounts(element, layer.place, {{"width", &layer.width}, {"height", &layer.height}}, fault);
          result != MapResult::Read) {
        return result;
      }
      if (const MapResult result = ReadLook(element, layer.place, next.look, layer.look, fault);
          result != MapResult::Read) {
        return result;
      }
      parts.layers.push_back(std::move(layer));
      parts.layerElements.push_back(index);
    } else if (element.name == "group") {
      LayerLook look;
      const std::string place =
          "the group " + ShownName(TextOf(element, "name")) + " at line " + std::to_string(element.line);
      if (const MapResult result = ReadLook(element, place, next.look, look, fault);
          result != MapResult::Read) {
        return result;
      }
      for (auto child = element.children.rbegin(); child != element.children.rend(); ++child) {
        pending.push_back({*child, look});
      }
    }
  }
  return MapResult::Read;
}

MapResult ReadData(const XmlDocument& document, const XmlElement& layerElement, const LayerEntry& layer,
                   LayerData& data, MapFault& fault) {
  for (const std::size_t child : layerElement.children) {
    const XmlElement& element = document.elements[child];
    if (element.name == "data") {
      data.encoding = TextOf(element, "encoding");
      data.compression = TextOf(element, "compression");
      data.text = element.text;
      return MapResult::Read;
    }
  }
  return Refuse(MapResult::Malformed, fault, "%s has no data", layer.place.c_str());
}

// The elements a map's reading looks at; a tileset file needs only its root.
constexpr const char* kMapElements[] = {"tileset", "image", "layer", "group", "data", nullptr};
constexpr const char* kTilesetElements[] = {"image", nullptr};

MapResult Parse(const std::uint8_t* bytes, std::size_t size, const XmlWanted& wanted, XmlDocument& document,
                MapFault& fault) {
  XmlFault xml;
  const XmlResult parsed = ParseXml(bytes, size, wanted, document, xml);
  return parsed == XmlResult::Parsed ? MapResult::Read : ParseFailure(parsed, xml, wanted.root, fault);
}

} // namespace

MapResult ReadTmx(const std::uint8_t* bytes, std::size_t size, const char* layer, std::uint8_t emptyTile,
                  TiledMap& map, MapFault& fault) {
  XmlDocument document;
  if (const MapResult result = Parse(bytes, size, {"map", kMapElements}, document, fault);
      result != MapResult::Read) {
    return result;
  }
  MapHeader header;
  if (const MapResult result = ReadHeader(document.elements[0], header, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckHeader(header, map, fault); result != MapResult::Read) {
    return result;
  }
  MapParts parts;
  if (const MapResult result = ReadParts(document, parts, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckTilesets(parts.tilesets, map, fault); result != MapResult::Read) {
    return result;
  }
  std::size_t picked = 0;
  if (const MapResult result = PickLayer(parts.layers, layer, map, picked, fault);
      result != MapResult::Read) {
    return result;
  }
  LayerData data;
  if (const MapResult result = ReadData(document, document.elements[parts.layerElements[picked]],
                                        parts.layers[picked], data, fault);
      result != MapResult::Read) {
    return result;
  }
  return NamesOfData(data, parts.layers[picked], static_cast<std::uint32_t>(parts.tilesets[0].firstGid.value),
                     emptyTile, map, fault);
}

MapResult CheckTsx(const std::uint8_t* bytes, std::size_t size, int scale, MapFault& fault) {
  XmlDocument document;
  if (const MapResult result = Parse(bytes, size, {"tileset", kTilesetElements}, document, fault);
      result != MapResult::Read) {
    return result;
  }
  TilesetEntry tileset;
  tileset.place = PlaceOf("the tileset", document.elements[0]);
  const MapResult result = ReadTilesetShape(document, document.elements[0], tileset, fault);
  return result == MapResult::Read ? CheckTilesetShape(tileset, scale, fault) : result;
}

MapResult ReadTmxScene(const std::uint8_t* bytes, std::size_t size, TiledScene& scene, MapFault& fault) {
  XmlDocument document;
  if (const MapResult result = Parse(bytes, size, {"map", kMapElements}, document, fault);
      result != MapResult::Read) {
    return result;
  }
  MapHeader header;
  if (const MapResult result = ReadHeader(document.elements[0], header, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckSceneHeader(header, scene, fault); result != MapResult::Read) {
    return result;
  }
  MapParts parts;
  if (const MapResult result = ReadParts(document, parts, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = SceneTilesets(parts.tilesets, scene, fault); result != MapResult::Read) {
    return result;
  }
  if (const MapResult result = CheckSceneCells(parts.layers, scene, fault); result != MapResult::Read) {
    return result;
  }
  for (std::size_t i = 0; i < parts.layers.size(); ++i) {
    LayerData data;
    TiledLayer layer;
    if (const MapResult result =
            ReadData(document, document.elements[parts.layerElements[i]], parts.layers[i], data, fault);
        result != MapResult::Read) {
      return result;
    }
    if (const MapResult result = SceneLayer(data, parts.layers[i], scene, layer, fault);
        result != MapResult::Read) {
      return result;
    }
    scene.layers.push_back(std::move(layer));
  }
  return MapResult::Read;
}

MapResult ReadTsxInfo(const std::uint8_t* bytes, std::size_t size, TiledTilesetInfo& info, MapFault& fault) {
  XmlDocument document;
  if (const MapResult result = Parse(bytes, size, {"tileset", kTilesetElements}, document, fault);
      result != MapResult::Read) {
    return result;
  }
  TilesetEntry tileset;
  tileset.place = PlaceOf("the tileset", document.elements[0]);
  const MapResult result = ReadTilesetShape(document, document.elements[0], tileset, fault);
  return result == MapResult::Read ? TilesetInfoOf(tileset, info, fault) : result;
}
