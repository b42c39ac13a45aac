#include "png/inflated_size.h"

#include <array>
#include <climits>
#include <zlib.h>

namespace {

// Where the stream inflates to, over and over: only how much comes out counts.
constexpr std::size_t kScratchBytes = 32768;

// Gives zlib the next piece that holds any bytes: false where there is none.
bool NextPiece(const StreamPieces& pieces, z_stream& stream) {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  do {
    if (!pieces.next(pieces.context, data, size)) {
      return false;
    }
  } while (size == 0);
  // A PNG chunk holds under 2^31 bytes, which zlib's count of the input holds.
  stream.next_in = data;
  stream.avail_in = static_cast<uInt>(size > UINT_MAX ? UINT_MAX : size);
  return true;
}

InflatedSize Measure(const StreamPieces& pieces, std::uint64_t bound, z_stream& stream) {
  std::array<Bytef, kScratchBytes> scratch;
  std::uint64_t inflated = 0;
  for (;;) {
    if (stream.avail_in == 0 && !NextPiece(pieces, stream)) {
      return InflatedSize::Unreadable;
    }
    stream.next_out = scratch.data();
    stream.avail_out = static_cast<uInt>(scratch.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    inflated += scratch.size() - stream.avail_out;
    if (inflated > bound) {
      return InflatedSize::Over;
    }
    if (status == Z_STREAM_END) {
      return InflatedSize::Within;
    }
    if (status != Z_OK) {
      return InflatedSize::Unreadable;
    }
  }
}

} // namespace

InflatedSize MeasureInflated(const StreamPieces& pieces, std::uint64_t bound) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    return InflatedSize::Unreadable;
  }
  const InflatedSize size = Measure(pieces, bound, stream);
  inflateEnd(&stream);
  return size;
}
