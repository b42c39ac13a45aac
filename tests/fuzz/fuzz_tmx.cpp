// Any bytes as a map in Tiled's XML, and as a tileset: the first byte picks the layer asked for and
// the empty tile. A map read must be a whole name table, and every refusal must give a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tiled/tiled_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const char* layer = (data[0] & 1) != 0 ? "a" : nullptr;
  const auto empty = static_cast<std::uint8_t>(data[0] >> 1);
  TiledMap map;
  MapFault fault;
  const MapResult result = ReadTiledMap(data + 1, size - 1, TiledSyntax::Xml, layer, empty, map, fault);
  if (result == MapResult::Read) {
    const bool whole =
        map.width >= 1 && map.width <= 256 && map.height >= 1 && map.height <= 256 && map.scale >= 1 &&
        map.scale <= 16 &&
        map.names.size() == static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    if (!whole) {
      std::abort();
    }
  } else if (fault.reason[0] == 0) {
    std::abort();
  }
  MapFault tilesetFault;
  if (CheckTiledTileset(data + 1, size - 1, TiledSyntax::Xml, 1 + data[0] % 16, tilesetFault) !=
          MapResult::Read &&
      tilesetFault.reason[0] == 0) {
    std::abort();
  }
  return 0;
}
