// Any bytes as a map in Tiled's JSON, and as a tileset, checked as tiled_map_check.h says.
#include <cstddef>
#include <cstdint>

#include "tiled_map_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckTiledInput(data, size, TiledSyntax::Json);
  return 0;
}
