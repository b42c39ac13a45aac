#pragma once

#include "picture/picture_import.h"

// The picture `--show-clashes` draws, the size of `image`: every tile row the report marks
// keeps its pixels as they are, every other pixel is transparent. Empty where the report's rows
// were not examined, or where it is not the report of this picture's import.
RgbaImage DrawClashes(const DecodedImage& image, const ImportReport& report);
