// Zstandard's layers in a build that found no libzstd (as MinGW-w64 ships none): refused in one
// line that says so.
#include "tiled/layer_inflate.h"
#include "tiled/tiled_map.h"

MapResult InflateZstd(const std::vector<std::uint8_t>& /*packed*/, std::size_t /*expected*/,
                      const LayerEntry& layer, std::vector<std::uint8_t>& /*bytes*/, MapFault& fault) {
  return Refuse(MapResult::Compressed, fault,
                "%s is compressed with zstd, which this build of zandrel-map lacks; set Tile Layer Format to "
                "CSV or to zlib in the map's properties in Tiled and save the map again",
                layer.place.c_str());
}

bool ReadsZstd() { return false; }
