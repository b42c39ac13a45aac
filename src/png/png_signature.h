#pragma once

#include <cstddef>
#include <cstdint>

// How every PNG file starts, in a piece of its own: a program that only tells a picture from
// another file by it, such as one given for a tile set, links none of the codec.

inline constexpr std::size_t kPngSignatureSize = 8;

// Whether `size` bytes start as a PNG file does.
bool HasPngSignature(const std::uint8_t* bytes, std::size_t size);
