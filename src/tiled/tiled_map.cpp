#include "tiled/tiled_map.h"

#include <new>

#include "text/ending.h"
#include "tiled/map_rules.h"

namespace {

// An empty file, or one larger than any map; Read for any other.
MapResult CheckSize(std::size_t size, MapFault& fault) {
  if (size == 0) {
    return Refuse(MapResult::Malformed, fault, "the file is empty");
  }
  if (size > kMaxMapBytes) {
    return Refuse(
        MapResult::TooLarge, fault, "the file is %llu bytes; a Tiled map or tileset is at most %llu MiB",
        static_cast<unsigned long long>(size), static_cast<unsigned long long>(kMaxMapBytes >> 20u));
  }
  return MapResult::Read;
}

MapResult NoMemory(MapFault& fault) {
  return Refuse(MapResult::NoMemory, fault, "not enough memory for the map");
}

} // namespace

std::optional<TiledSyntax> TiledSyntaxOfName(const char* name) {
  if (EndsWith(name, ".tmx") || EndsWith(name, ".tsx")) {
    return TiledSyntax::Xml;
  }
  if (EndsWith(name, ".tmj") || EndsWith(name, ".tsj") || EndsWith(name, ".json")) {
    return TiledSyntax::Json;
  }
  return std::nullopt;
}

// The vectors and strings of the readers may find no memory; that is the one exception left
// for here.
MapResult ReadTiledMap(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax, const char* layer,
                       std::uint8_t emptyTile, TiledMap& map, MapFault& fault) {
  if (const MapResult result = CheckSize(size, fault); result != MapResult::Read) {
    return result;
  }
  try {
    TiledMap read;
    const MapResult result = syntax == TiledSyntax::Xml ? ReadTmx(bytes, size, layer, emptyTile, read, fault)
                                                        : ReadTmj(bytes, size, layer, emptyTile, read, fault);
    if (result == MapResult::Read) {
      map = std::move(read);
    }
    return result;
  } catch (const std::bad_alloc&) {
    return NoMemory(fault);
  }
}

MapResult CheckTiledTileset(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax, int scale,
                            MapFault& fault) {
  if (const MapResult result = CheckSize(size, fault); result != MapResult::Read) {
    return result;
  }
  try {
    return syntax == TiledSyntax::Xml ? CheckTsx(bytes, size, scale, fault)
                                      : CheckTsj(bytes, size, scale, fault);
  } catch (const std::bad_alloc&) {
    return NoMemory(fault);
  }
}

MapResult ReadTiledScene(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax, TiledScene& scene,
                         MapFault& fault) {
  if (const MapResult result = CheckSize(size, fault); result != MapResult::Read) {
    return result;
  }
  try {
    TiledScene read;
    const MapResult result = syntax == TiledSyntax::Xml ? ReadTmxScene(bytes, size, read, fault)
                                                        : ReadTmjScene(bytes, size, read, fault);
    if (result == MapResult::Read) {
      scene = std::move(read);
    }
    return result;
  } catch (const std::bad_alloc&) {
    return NoMemory(fault);
  }
}

MapResult ReadTiledTilesetFile(const std::uint8_t* bytes, std::size_t size, TiledSyntax syntax,
                               TiledTilesetInfo& tileset, MapFault& fault) {
  if (const MapResult result = CheckSize(size, fault); result != MapResult::Read) {
    return result;
  }
  try {
    TiledTilesetInfo read = tileset;
    const MapResult result = syntax == TiledSyntax::Xml ? ReadTsxInfo(bytes, size, read, fault)
                                                        : ReadTsjInfo(bytes, size, read, fault);
    if (result == MapResult::Read) {
      tileset = std::move(read);
    }
    return result;
  } catch (const std::bad_alloc&) {
    return NoMemory(fault);
  }
}
