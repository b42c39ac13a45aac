// zlib's and gzip's layers, through the system's zlib.
#include <climits>

#include <zlib.h>

#include "tiled/layer_inflate.h"

MapResult InflatedPast(const char* method, std::size_t expected, const LayerEntry& layer, MapFault& fault) {
  return Refuse(MapResult::CellCount, fault,
                "%s: its %s data inflates to more than the %llu bytes of its cells", layer.place.c_str(),
                method, static_cast<unsigned long long>(expected));
}

MapResult InflatedShort(const char* method, std::size_t size, std::size_t expected, const LayerEntry& layer,
                        MapFault& fault) {
  return Refuse(MapResult::CellCount, fault,
                "%s: its %s data inflates to %llu bytes, not the %llu of its cells", layer.place.c_str(),
                method, static_cast<unsigned long long>(size), static_cast<unsigned long long>(expected));
}

MapResult Damaged(const char* method, const char* reason, const LayerEntry& layer, MapFault& fault) {
  return Refuse(MapResult::Malformed, fault, "%s: its %s data is damaged (%s)", layer.place.c_str(), method,
                reason);
}

// A single call of inflate does the work, as all the input and all the room are there from the
// start. The outcome is then judged in a fixed order: too many bytes, no memory, damaged, too few.
MapResult InflateZlib(const std::vector<std::uint8_t>& packed, bool gzip, std::size_t expected,
                      const LayerEntry& layer, std::vector<std::uint8_t>& bytes, MapFault& fault) {
  const char* method = gzip ? "gzip" : "zlib";
  // avail_in is a uInt, and a longer input would lose its upper bits in the cast below.
  if (packed.size() > UINT_MAX) {
    return Damaged(method, "too long", layer, fault);
  }
  // One byte of room past the cells, so a stream that gives more is caught at that byte.
  bytes.assign(expected + 1, 0);
  // Zeroed, so zlib uses its own allocator.
  z_stream stream{};
  // 15 bits of window; 16 more for gzip's header and trailer instead of zlib's.
  if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
    return Refuse(MapResult::NoMemory, fault, "not enough memory for the map");
  }
  stream.next_in = const_cast<Bytef*>(packed.data()); // zlib's API is not const; it only reads
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  const int status = inflate(&stream, Z_FINISH);
  const std::size_t size = stream.total_out;
  // Read before inflateEnd closes the stream. zlib sets no message where the input merely runs
  // out, hence the wording for null.
  const std::string reason = stream.msg != nullptr ? stream.msg : "cut short";
  inflateEnd(&stream);
  // Must come before the status test: a stream stopped by the full buffer has not reached
  // Z_STREAM_END either, and would be called damaged.
  if (size > expected) {
    return InflatedPast(method, expected, layer, fault);
  }
  if (status == Z_MEM_ERROR) {
    return Refuse(MapResult::NoMemory, fault, "not enough memory for the map");
  }
  if (status != Z_STREAM_END) {
    return Damaged(method, reason.c_str(), layer, fault);
  }
  if (size != expected) {
    return InflatedShort(method, size, expected, layer, fault);
  }
  // Drops the spare byte, leaving four bytes for each cell.
  bytes.resize(expected);
  return MapResult::Read;
}
