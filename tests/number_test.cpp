/*
 * Runs ReadNumber over one table of texts with the bounds for each, and checks both what it
 * returns and what it leaves in its last argument.
 */
#include "text/number.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
  const char* text;
  int least;
  int most;
  bool read;
  int number;
};

TEST(ReadNumber, TakesOnlyPlainDigitsWithinBounds) {
  const NumberCase cases[] = {
      {"1", 1, 16, true, 1},
      {"16", 1, 16, true, 16},
      {"0", 0, 255, true, 0},
      {"255", 0, 255, true, 255},
      {"007", 1, 16, true, 7},
      {"0", 1, 16, false, 0},
      {"17", 1, 16, false, 0},
      {"256", 0, 255, false, 0},
      {"", 0, 255, false, 0},
      {"+4", 1, 16, false, 0},
      {"-1", 0, 255, false, 0},
      {" 4", 1, 16, false, 0},
      {"4 ", 1, 16, false, 0},
      {"4x", 1, 16, false, 0},
      {"0x10", 0, 255, false, 0},
      {"99999999999999999999", 0, 255, false, 0}, // refused before it can overflow
  };
  for (const NumberCase& c : cases) {
    // The start value lies outside every pair of bounds in the table, so finding -7 afterwards
    // shows that a refused text leaves the number untouched.
    int number = -7;
    EXPECT_EQ(ReadNumber(c.text, c.least, c.most, number), c.read) << '"' << c.text << '"';
    EXPECT_EQ(number, c.read ? c.number : -7) << '"' << c.text << '"';
  }
}

} // namespace
