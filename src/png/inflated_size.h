#pragma once

#include <cstddef>
#include <cstdint>

// How much a zlib stream inflates to, counted through zlib with none of it kept, so that a
// file's image data can be measured against its picture before any decoder inflates it. A
// stream that holds far more than its picture (a few megabytes that inflate to gigabytes)
// costs no more to measure than one that holds just the picture, as the count stops at the
// bound.

// The stream in pieces, as the data of a PNG file's IDAT chunks: `next` gives the piece after
// the last one it gave, and false where there is none.
struct StreamPieces {
  bool (*next)(void* context, const std::uint8_t*& data, std::size_t& size) = nullptr;
  void* context = nullptr;
};

// Within: the stream ends having inflated to at most `bound` bytes;
// Over: it inflates to more than `bound` bytes (the count stops there);
// Unreadable: zlib cannot read it (no zlib stream, a damaged one, one that ends early) or has
//             no memory for it. Its faults are the decoder's to name, which reads it whole.
enum class InflatedSize { Within, Over, Unreadable };

InflatedSize MeasureInflated(const StreamPieces& pieces, std::uint64_t bound);
