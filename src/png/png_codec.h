#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png/image.h"
#include "png/png_signature.h"

// PNG files to and from pictures, through the system's own PNG library: libpng on POSIX
// systems, the Windows Imaging Component on Windows. Nothing here touches a file.

// clang-format off
enum class [[nodiscard]] PngResult { Done, NotPng, Damaged, TooLarge, NoMemory };
// clang-format on

// Why a picture could not be encoded or decoded, in words for the user.
struct PngFault {
  char reason[160] = {};
};

// A palette picture of 4 bits a pixel, its palette of 16 entries, entry 0 transparent through
// a tRNS chunk of one entry, and no other chunks, so the bytes depend on the picture alone
// (and the system's library). The palette's own alphas are not written. `uRows` holds all
// the rows. A picture of no pixels is Damaged, with the library's reason.
PngResult EncodePng(const IndexedImage& image, std::vector<std::uint8_t>& png, PngFault& fault);

// An 8-bit RGBA picture.
PngResult EncodePng(const RgbaImage& image, std::vector<std::uint8_t>& png, PngFault& fault);

// Any PNG: palette pictures of any depth keep their indices and palette; every other kind
// (grey, grey and alpha, RGB, RGBA, 16 bits, interlaced, with or without tRNS) becomes 8-bit
// RGBA. A picture wider than `maxWidth` or higher than `maxHeight` is TooLarge before any of
// its pixel memory is taken. NotPng: no PNG signature; Damaged: a bad header, chunk, CRC,
// order of chunks or stream, or more image data than the rows (png_rules.h has the rest);
// NoMemory: the pixels do not fit in memory. An index may lie past the end of the palette,
// which is the caller's to refuse.
PngResult DecodePng(const std::uint8_t* bytes, std::size_t size, int maxWidth, int maxHeight,
                    DecodedImage& image, PngFault& fault);
