#pragma once

#include <cstddef>
#include <cstdint>

// The line and column, from 1, of the byte at `offset` in `bytes`, as the parsers' errors name
// a place by its offset alone.
void PlaceOfOffset(const std::uint8_t* bytes, std::size_t offset, int& line, int& column);
