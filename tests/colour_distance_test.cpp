#include "picture/colour_distance.h"

#include <gtest/gtest.h>

namespace {

struct PairCase {
  Lab first;
  Lab second;
  double distance;
};

// From the table of test data Sharma, Wu and Dalal published with their notes on CIEDE2000,
// chosen for the turns of the formula: hue angles on either side of 0 and 180 degrees, a grey,
// the blue region's rotation, and the dark end.
TEST(Ciede2000Test, GivesThePublishedDistances) {
  const PairCase cases[] = {
      {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
      {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
      {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
      {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
      {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792}, // exactly opposite hues
      {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
      {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
      {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
      {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
      {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
      // A grey: only the chroma differs, 2.5 (1 + G) over 1 + 0.045 times the mean chroma.
      {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, 0.0000}, 3.4582},
      {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
      {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
      {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const PairCase& c : cases) {
    EXPECT_NEAR(Ciede2000(c.first, c.second), c.distance, 0.00005) << c.first.lightness << " " << c.first.a;
    EXPECT_NEAR(Ciede2000(c.second, c.first), c.distance, 0.00005) << "the other way round";
  }
  EXPECT_EQ(Ciede2000({50, 2.5, 0}, {50, 2.5, 0}), 0.0);
}

struct LabCase {
  Rgba colour;
  Lab lab;
};

TEST(LabOfTest, TakesSrgbColoursUnderD65) {
  const LabCase cases[] = {
      {{0, 0, 0, 255}, {0, 0, 0}},
      {{255, 255, 255, 255}, {100, 0, 0}},
      {{255, 0, 0, 255}, {53.2408, 80.0925, 67.2032}},
      {{0, 255, 0, 255}, {87.7347, -86.1827, 83.1793}},
      {{0, 0, 255, 0}, {32.2970, 79.1875, -107.8602}},
      {{10, 10, 10, 255}, {2.7418, 0, 0}}, // the straight part of the sRGB curve
  };
  for (const LabCase& c : cases) {
    const Lab lab = LabOf(c.colour);
    EXPECT_NEAR(lab.lightness, c.lab.lightness, 0.001) << int{c.colour.red} << "," << int{c.colour.green};
    EXPECT_NEAR(lab.a, c.lab.a, 0.01) << int{c.colour.red} << "," << int{c.colour.green};
    EXPECT_NEAR(lab.b, c.lab.b, 0.01) << int{c.colour.red} << "," << int{c.colour.green};
  }
}

} // namespace
