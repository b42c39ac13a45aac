#pragma once

#include "platform/file_fault.h"
#include "tileset/tile_set.h"

// What every program says the same way after "PROGRAM: PATH: ".

// The system's text for the call that failed; where none did, "the file changed while it was
// read", "not writing through dangling symlink" or "the file ended early".
const char* ReasonOf(const FileFault& fault);

// The formats a program takes, which a file of the wrong size is told of.
enum class TileFormats { Sc4, Sc4OrTvk, Sc4TvkOrPng };

struct Reason {
  char text[192];
};

// Why a file is not a tile set of `formats`: "812 bytes; an SC4 file has exactly 4128", or
// "its size cannot be measured (REASON); an SC4 file has exactly 4128 bytes", each followed
// by ", a TVK file 4392 and a screen-4 BLOAD image 16391" where those are taken too; and
// "4392 bytes but no TVK header", "16391 bytes but no BLOAD header (FE 00 00 FF 3F 00 00)".
// Where PNG pictures are taken too, a size found is followed by " and no PNG signature".
Reason WrongFormatReason(const FileFault& fault, TileFormats formats);

// Where the system's split of the command line and the C runtime's do not agree (Windows).
inline constexpr char kArgumentFallback[] =
    "the command line splits differently for the system and for the C runtime; its arguments are taken "
    "as the C runtime split them, in the system's code page";
