#include "zx0/elias.h"

EliasCode EliasCodeOf(std::size_t v, bool invertData) {
  EliasCode code{};
  int high = 0;
  while ((v >> (high + 1)) != 0) {
    ++high;
  }
  for (int bit = high - 1; bit >= 0; --bit) {
    code.bits[code.count++] = false;
    code.bits[code.count++] = (((v >> bit) & 1u) != 0) != invertData;
  }
  code.bits[code.count++] = true;
  return code;
}
