#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// PNG's Software text chunk (tEXt, keyword "Software"), by which a program marks a picture as
// one it wrote, so that it may later replace that picture and no other.

// Puts a Software chunk holding `software` (Latin-1 text, no NUL) right after the IHDR chunk
// of `png`; false, with `png` untouched, where it does not start with a PNG signature and IHDR.
bool AddSoftwareText(std::vector<std::uint8_t>& png, const char* software);

// Whether the PNG of `size` bytes holds a Software chunk of exactly `software`, with a right CRC.
bool HasSoftwareText(const std::uint8_t* bytes, std::size_t size, const char* software);
