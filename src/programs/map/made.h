#pragma once

#include "names/name_table.h"
#include <cstdint>
#include <string>
#include <vector>

// A name table made, with what is told once it is written and the clash picture to write.
struct Made {
  NameTable table;
  std::string note;
  std::vector<std::uint8_t> clashPng;
  bool drawn = false; // made from a picture's pixels, not from a tile set's numbers
};
