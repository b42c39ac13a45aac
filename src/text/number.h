#pragma once

// Reads `text` as a number from `least` to `most` (0 <= least, most < INT_MAX / 10) into `number`: decimal
// digits only, no sign, space or other character, so "+4", " 4" and "4x" are refused, and a
// value past `most` is refused before it can overflow. `number` is left as it was on false.
bool ReadNumber(const char* text, int least, int most, int& number);
