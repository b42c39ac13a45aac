#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture_import.h"

// The picture `--show-clashes` draws, the size of `image`: every tile row the report marks
// keeps its pixels as they are, and every other pixel is grey at half its brightness, in its
// own alpha, so that the marked rows stand out where they are. Empty where the report's rows
// were not examined, or where it is not the report of this picture's import.
RgbaImage DrawClashes(const DecodedImage& image, const ImportReport& report);

// The same of a map picture read at `scale`, with the marks ImportMapPicture gave; empty where
// they are not of a picture this size.
RgbaImage DrawMapClashes(const DecodedImage& image, int scale, const std::vector<std::uint8_t>& uMarkedRows);
