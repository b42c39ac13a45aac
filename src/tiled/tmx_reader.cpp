// Maps and tilesets in Tiled's XML, from the tree of xml_document.h.
#include <cstdio>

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

std::string TextOf(const XmlElement& element, const char* name) {
  const std::string* value = FindAttribute(element, name);
  return value == nullptr ? std::string() : *value;
}

MapResult ParseFailure(XmlResult result, const XmlFault& xml, MapFault& fault) {
  if (result == XmlResult::NoMemory) {
    return Refuse(MapResult::NoMemory, fault, "%s", xml.reason);
  }
  if (xml.line == 0) {
    return Refuse(MapResult::Malformed, fault, "the XML is not well-formed: %s", xml.reason);
  }
  return Refuse(MapResult::Malformed, fault, "the XML is not well-formed at line %d, column %d: %s", xml.line,
                xml.column, xml.reason);
}

MapResult ReadTilesetShape(const XmlElement& element, TilesetEntry& tileset, MapFault& fault) {
  MapResult result = ReadCount(element, "tilewidth", tileset.place, tileset.tileWidth, fault);
  if (result == MapResult::Read) {
    result = ReadCount(element, "tileheight", tileset.place, tileset.tileHeight, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(element, "tilecount", tileset.place, tileset.tileCount, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(element, "columns", tileset.place, tileset.columns, fault);
  }
  return result;
}

// The map's element's own values.
MapResult ReadHeader(const XmlElement& root, MapHeader& header, MapFault& fault) {
  header.place = PlaceOf("the map", root);
  header.orientation = TextOf(root, "orientation");
  header.infinite = TextOf(root, "infinite") == "1";
  MapResult result = ReadCount(root, "width", header.place, header.width, fault);
  if (result == MapResult::Read) {
    result = ReadCount(root, "height", header.place, header.height, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(root, "tilewidth", header.place, header.tileWidth, fault);
  }
  if (result == MapResult::Read) {
    result = ReadCount(root, "tileheight", header.place, header.tileHeight, fault);
  }
  return result;
}

struct MapParts {
  std::vector<TilesetEntry> tilesets;
  std::vector<LayerEntry> layers;
  std::vector<std::size_t> layerElements;
};

// The tilesets and the tile layers, those in group layers too, in the order of the file.
MapResult ReadParts(const XmlDocument& document, MapParts& parts, MapFault& fault) {
  std::vector<std::size_t> pending(document.elements[0].children.rbegin(),
                                   document.elements[0].children.rend());
  while (!pending.empty()) {
    const std::size_t index = pending.back();
    pending.pop_back();
    const XmlElement& element = document.elements[index];
    if (element.name == "tileset") {
      TilesetEntry tileset;
      tileset.place = PlaceOf("the tileset", element);
      tileset.source = TextOf(element, "source");
      MapResult result = ReadCount(element, "firstgid", tileset.place, tileset.firstGid, fault);
      if (result == MapResult::Read && tileset.source.empty()) {
        result = ReadTilesetShape(element, tileset, fault);
      }
      if (result != MapResult::Read) {
        return result;
      }
      parts.tilesets.push_back(std::move(tileset));
    } else if (element.name == "layer") {
      LayerEntry layer;
      layer.name = TextOf(element, "name");
      layer.place = "layer " + ShownName(layer.name) + " at line " + std::to_string(element.line);
      MapResult result = ReadCount(element, "width", layer.place, layer.width, fault);
      if (result == MapResult::Read) {
        result = ReadCount(element, "height", layer.place, layer.height, fault);
      }
      if (result != MapResult::Read) {
        return result;
      }
      parts.layers.push_back(std::move(layer));
      parts.layerElements.push_back(index);
    } else if (element.name == "group") {
      pending.insert(pending.end(), element.children.rbegin(), element.children.rend());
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

MapResult Parse(const std::uint8_t* bytes, std::size_t size, const char* root, XmlDocument& document,
                MapFault& fault) {
  XmlFault xml;
  const XmlResult parsed = ParseXml(bytes, size, document, xml);
  if (parsed != XmlResult::Parsed) {
    return ParseFailure(parsed, xml, fault);
  }
  if (document.elements[0].name != root) {
    return Refuse(MapResult::Malformed, fault, "the XML's first element is %s, not %s",
                  ShownName(document.elements[0].name).c_str(), root);
  }
  return MapResult::Read;
}

} // namespace

MapResult ReadTmx(const std::uint8_t* bytes, std::size_t size, const char* layer, std::uint8_t emptyTile,
                  TiledMap& map, MapFault& fault) {
  XmlDocument document;
  MapHeader header;
  MapParts parts;
  std::size_t picked = 0;
  LayerData data;
  MapResult result = Parse(bytes, size, "map", document, fault);
  if (result == MapResult::Read) {
    result = ReadHeader(document.elements[0], header, fault);
  }
  if (result == MapResult::Read) {
    result = CheckHeader(header, map, fault);
  }
  if (result == MapResult::Read) {
    result = ReadParts(document, parts, fault);
  }
  if (result == MapResult::Read) {
    result = CheckTilesets(parts.tilesets, map, fault);
  }
  if (result == MapResult::Read) {
    result = PickLayer(parts.layers, layer, map, picked, fault);
  }
  if (result == MapResult::Read) {
    result =
        ReadData(document, document.elements[parts.layerElements[picked]], parts.layers[picked], data, fault);
  }
  if (result == MapResult::Read) {
    result = NamesOfData(data, parts.layers[picked],
                         static_cast<std::uint32_t>(parts.tilesets[0].firstGid.value), emptyTile, map, fault);
  }
  return result;
}

MapResult CheckTsx(const std::uint8_t* bytes, std::size_t size, int scale, MapFault& fault) {
  XmlDocument document;
  MapResult result = Parse(bytes, size, "tileset", document, fault);
  if (result != MapResult::Read) {
    return result;
  }
  TilesetEntry tileset;
  tileset.place = PlaceOf("the tileset", document.elements[0]);
  result = ReadTilesetShape(document.elements[0], tileset, fault);
  return result == MapResult::Read ? CheckTilesetShape(tileset, scale, fault) : result;
}
