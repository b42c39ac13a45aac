#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "png/png_codec.h"

// What the codec decides the same way on every system; the per-system files call the library
// and leave the rest to these.

// Sets `fault` to `reason` and returns `result`, so a failing step reads as one return.
PngResult Refuse(PngResult result, PngFault& fault, const char* reason);

// NotPng, with its reason, where `bytes` do not start with the 8-byte PNG signature.
PngResult CheckSignature(const std::uint8_t* bytes, std::size_t size, PngFault& fault);

// TooLarge, with its reason, where the picture is wider or higher than the caller allows.
PngResult CheckSize(std::uint32_t width, std::uint32_t height, int maxWidth, int maxHeight, PngFault& fault);

// TooLarge with its reason, for a picture the library itself refused for its size.
PngResult RefuseSize(int maxWidth, int maxHeight, PngFault& fault);

// The reasons the libraries give no words of their own for.
constexpr const char* kEndsEarly = "the file ends early";
constexpr const char* kOutOfMemory = "not enough memory for the picture";

// Resizes `bytes` without throwing: false where the memory cannot be had.
template <typename T> bool Resize(std::vector<T>& bytes, std::size_t size) {
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Appends `size` bytes without throwing: false where the memory cannot be had.
bool Append(std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size);
