// Zstandard's layers, through the system's libzstd.
#include <memory>

#include <zstd.h>

#include "tiled/layer_inflate.h"
#include "tiled/tiled_map.h"

MapResult InflateZstd(const std::vector<std::uint8_t>& packed, std::size_t expected, const LayerEntry& layer,
                      std::vector<std::uint8_t>& bytes, MapFault& fault) {
  const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
  if (context == nullptr) {
    return Refuse(MapResult::NoMemory, fault, "not enough memory for the map");
  }
  // One byte of room past the cells, so a frame that gives more is caught at that byte.
  bytes.assign(expected + 1, 0);
  ZSTD_inBuffer in{packed.data(), packed.size(), 0};
  ZSTD_outBuffer out{bytes.data(), bytes.size(), 0};
  // Frames one after another, until the input is used up or the room is full; `left` is 0
  // where the last frame ended.
  std::size_t left = 0;
  while (out.pos < out.size) {
    const std::size_t before = in.pos + out.pos;
    left = ZSTD_decompressStream(context.get(), &out, &in);
    if (ZSTD_isError(left) != 0) {
      return Damaged("zstd", ZSTD_getErrorName(left), layer, fault);
    }
    if ((left == 0 && in.pos == in.size) || in.pos + out.pos == before) {
      break;
    }
  }
  if (out.pos > expected) {
    return InflatedPast("zstd", expected, layer, fault);
  }
  if (left != 0) {
    return Damaged("zstd", "cut short", layer, fault);
  }
  if (out.pos != expected) {
    return InflatedShort("zstd", out.pos, expected, layer, fault);
  }
  bytes.resize(expected);
  return MapResult::Read;
}

bool ReadsZstd() { return true; }
