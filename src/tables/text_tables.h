#pragma once

#include <string>
#include <vector>

#include "tables/file_bytes.h"
#include "tables/table.h"

// Tables as the source text of a program for the MSX, each named NAME_SUFFIX, its length
// NAME_SUFFIX_size: plain ASCII with "\n" line ends, 8 bytes in hex a line, a comment naming
// the first unit that starts on each line, and nothing that depends on the machine or the time.
enum class TextStyle {
  Asm,  // db lines and labels for sjasmplus, pasmo, z80asm and tniASM; sizes as equ
  Sdas, // .db lines and global labels _NAME_SUFFIX:: for SDCC's sdasz80; sizes as ==
  C,    // const unsigned char NAME_SUFFIX[N] = {...};
  H,    // the matching extern declarations and #define NAME_SUFFIX_size, in an include guard
};

// `name` is an identifier: letters, digits and '_', not starting with a digit.
FileBytes TablesText(TextStyle style, const std::string& name, const std::vector<Table>& tables);
