/*
 * Builds the value digit by digit, testing it against the upper limit after each one, and stores
 * it only once both limits hold.
 */
#include "text/number.h"

bool ReadNumber(const char* text, int least, int most, int& number) {
  if (*text == '\0') {
    return false;
  }
  int value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') {
      return false;
    }
    value = value * 10 + (*digit - '0');
    if (value > most) {
      return false;
    }
  }
  if (value < least) {
    return false;
  }
  number = value;
  return true;
}
