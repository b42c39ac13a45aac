#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tiled/map_rules.h"

// A compressed layer's bytes inflated, bounded as the PNG reader bounds a picture's: a layer
// inflates to exactly `expected` bytes (its cells, four bytes each), and a stream that would
// give more stops at the first byte past them. Read, or a refusal naming `layer`: Malformed
// for a stream that is damaged or cut short, CellCount for one of another size, Compressed
// where the build has no library for the method.

// zlib's streams, with zlib's header or with gzip's.
MapResult InflateZlib(const std::vector<std::uint8_t>& packed, bool gzip, std::size_t expected,
                      const LayerEntry& layer, std::vector<std::uint8_t>& bytes, MapFault& fault);

// Zstandard's frames, through the system's libzstd where the build has it.
MapResult InflateZstd(const std::vector<std::uint8_t>& packed, std::size_t expected, const LayerEntry& layer,
                      std::vector<std::uint8_t>& bytes, MapFault& fault);

// The refusals both give alike, `method` naming the stream's kind.
MapResult InflatedPast(const char* method, std::size_t expected, const LayerEntry& layer, MapFault& fault);
MapResult InflatedShort(const char* method, std::size_t size, std::size_t expected, const LayerEntry& layer,
                        MapFault& fault);
MapResult Damaged(const char* method, const char* reason, const LayerEntry& layer, MapFault& fault);
