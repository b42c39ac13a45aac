#pragma once

#include <string>
#include <vector>

#include "tables/file_bytes.h"
#include "tables/table.h"

// Tables as the source text of a program for the MSX, each named NAME_SUFFIX, its length
// NAME_SUFFIX_size: plain ASCII with "\n" line ends, 8 bytes in hex a line, a comment naming
// the first unit that starts on each line, and nothing that depends on the machine or the time.
enum class TextStyle {
  Asm,  // db lines and labels ending in ':', as pasmo and z80asm take them; sizes as equ
  Sdas, // .db lines and global labels _NAME_SUFFIX:: for SDCC's sdasz80; sizes as ==
  C,    // const unsigned char NAME_SUFFIX[N] = {...};
  H,    // the matching extern declarations and #define NAME_SUFFIX_size, in an include guard
};

// A number that goes with the tables, as NAME_SUFFIX beside the sizes: a name table's width.
struct TextMeasure {
  std::string suffix;
  std::size_t value;
};

// What the first line says the file is ("WHAT, made by MAKER"; packed tables say so between),
// and the measures that go with its tables.
struct TextAbout {
  std::string what = "an MSX screen 4 tile set as video memory holds it";
  std::string maker = "zandrel-export";
  std::vector<TextMeasure> measures;
};

// `name` is an identifier: letters, digits and '_', not starting with a digit.
FileBytes TablesText(TextStyle style, const std::string& name, const std::vector<Table>& tables,
                     const TextAbout& about = {});
