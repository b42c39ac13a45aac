#include "picture/colour_distance.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

double LinearOf(std::uint8_t uValue) {
  const double v = uValue / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The CIELAB function of a tristimulus value relative to the white point's.
double LabCurve(double t) {
  constexpr double kDelta = 6.0 / 29.0;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

double Power7(double x) {
  const double x2 = x * x;
  return x2 * x2 * x2 * x;
}

// The hue angle in degrees from 0 to 360; 0 for a grey.
double HueOf(double b, double a) {
  if (a == 0 && b == 0) {
    return 0;
  }
  const double h = std::atan2(b, a) / kDegree;
  return h < 0 ? h + 360 : h;
}

} // namespace

Lab LabOf(const Rgba& colour) {
  const double r = LinearOf(colour.red);
  const double g = LinearOf(colour.green);
  const double b = LinearOf(colour.blue);
  // sRGB to XYZ, each divided by D65's white.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabCurve(x);
  const double fy = LabCurve(y);
  const double fz = LabCurve(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal's formulation, hue angles in degrees.
double Ciede2000(const Lab& first, const Lab& second) {
  constexpr double k25To7 = 6103515625.0; // 25^7
  const double meanChroma =
      (std::sqrt(first.a * first.a + first.b * first.b) + std::sqrt(second.a * second.a + second.b * second.b)) /
      2;
  const double meanChroma7 = Power7(meanChroma);
  const double g = 0.5 * (1 - std::sqrt(meanChroma7 / (meanChroma7 + k25To7)));
  const double a1 = (1 + g) * first.a;
  const double a2 = (1 + g) * second.a;
  const double c1 = std::sqrt(a1 * a1 + first.b * first.b);
  const double c2 = std::sqrt(a2 * a2 + second.b * second.b);
  const double h1 = HueOf(first.b, a1);
  const double h2 = HueOf(second.b, a2);

  const bool grey = c1 * c2 == 0;
  double hueStep = 0;
  if (!grey) {
    hueStep = h2 - h1;
    if (hueStep > 180) {
      hueStep -= 360;
    } else if (hueStep < -180) {
      hueStep += 360;
    }
  }
  const double lightnessDelta = second.lightness - first.lightness;
  const double chromaDelta = c2 - c1;
  const double hueDelta = 2 * std::sqrt(c1 * c2) * std::sin(hueStep * kDegree / 2);

  const double meanLightness = (first.lightness + second.lightness) / 2;
  const double meanC = (c1 + c2) / 2;
  double meanHue = h1 + h2;
  if (!grey) {
    if (std::fabs(h1 - h2) <= 180) {
      meanHue /= 2;
    } else {
      meanHue = meanHue < 360 ? (meanHue + 360) / 2 : (meanHue - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos((meanHue - 30) * kDegree) + 0.24 * std::cos(2 * meanHue * kDegree) +
                   0.32 * std::cos((3 * meanHue + 6) * kDegree) - 0.20 * std::cos((4 * meanHue - 63) * kDegree);
  const double hueFromBlue = (meanHue - 275) / 25;
  const double rotation = 30 * std::exp(-hueFromBlue * hueFromBlue);
  const double meanC7 = Power7(meanC);
  const double rc = 2 * std::sqrt(meanC7 / (meanC7 + k25To7));
  const double fromMid = (meanLightness - 50) * (meanLightness - 50);
  const double sl = 1 + 0.015 * fromMid / std::sqrt(20 + fromMid);
  const double sc = 1 + 0.045 * meanC;
  const double sh = 1 + 0.015 * meanC * t;
  const double rt = -std::sin(2 * rotation * kDegree) * rc;

  const double l = lightnessDelta / sl;
  const double c = chromaDelta / sc;
  const double h = hueDelta / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}
