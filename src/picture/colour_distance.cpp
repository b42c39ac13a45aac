#include "picture/colour_distance.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// The power, cube root, angles and exponential of each system's C library differ in their
// last bits, and a choice between two colours or two merges that tie would then differ from
// one system to the next: each value these give is rounded to a multiple of 2^-16, far finer
// than a visible difference, so that every system gives the same ones. Adding and taking away
// 1.5 x 2^52 rounds to a whole number in the default rounding, without a library call.
double Rounded(double value) {
  constexpr double kSteps = 65536.0;
  constexpr double kRound = 6755399441055744.0;
  return (value * kSteps + kRound - kRound) / kSteps;
}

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

// The mean hue of two colours, in degrees from 0 to 360 and as its cosine and sine, and the
// hue difference Delta H'.
struct Hue {
  double degrees = 0;
  double cosine = 1;
  double sine = 0;
  double delta = 0;
};

Hue HueOfAngle(double degrees, double delta) {
  return {degrees, std::cos(degrees * kDegree), std::sin(degrees * kDegree), delta};
}

// Two hues (nearly) opposite, from their angles, as the formula is written.
Hue OppositeHues(double a1, double b1, double c1, double a2, double b2, double c2) {
  const double h1 = HueOf(b1, a1);
  const double h2 = HueOf(b2, a2);
  double step = h2 - h1;
  if (step > 180) {
    step -= 360;
  } else if (step < -180) {
    step += 360;
  }
  double mean = (h1 + h2) / 2;
  if (std::fabs(h1 - h2) > 180) {
    mean += mean < 180 ? 180 : -180;
  }
  return HueOfAngle(mean, 2 * std::sqrt(c1 * c2) * std::sin(step * kDegree / 2));
}

Hue MeanHue(double a1, double b1, double c1, double a2, double b2, double c2) {
  if (c1 * c2 == 0) {
    // A grey has hue 0 and no hue difference to anything: the mean is the other's hue.
    return HueOfAngle(HueOf(b1, a1) + HueOf(b2, a2), 0);
  }
  // The sum of the two unit vectors points along the mean hue, and its length is 2 cos(dh / 2).
  const double x = a1 / c1 + a2 / c2;
  const double y = b1 / c1 + b2 / c2;
  const double length = std::sqrt(x * x + y * y);
  if (length < 1e-6) {
    return OppositeHues(a1, b1, c1, a2, b2, c2);
  }
  // 2 sqrt(C1 C2) sin(dh / 2) is C1 C2 sin(dh), the cross product, over sqrt(C1 C2) cos(dh / 2).
  const double delta = 2 * (a1 * b2 - b1 * a2) / (std::sqrt(c1 * c2) * length);
  return {HueOf(y, x), x / length, y / length, delta};
}

// T, from the cosine and sine of the mean hue.
double HueWeight(double c, double s) {
  constexpr double kCos6 = 0.99452189536827333692;
  constexpr double kSin6 = 0.10452846326765347140;
  constexpr double kCos30 = 0.86602540378443864676;
  constexpr double kCos63 = 0.45399049973954679156;
  constexpr double kSin63 = 0.89100652418836786236;
  const double cos2 = 2 * c * c - 1;
  const double sin2 = 2 * s * c;
  const double cos3 = cos2 * c - sin2 * s;
  const double sin3 = sin2 * c + cos2 * s;
  const double cos4 = 2 * cos2 * cos2 - 1;
  const double sin4 = 2 * sin2 * cos2;
  return 1 - 0.17 * (c * kCos30 + s * 0.5) + 0.24 * cos2 + 0.32 * (cos3 * kCos6 - sin3 * kSin6) -
         0.20 * (cos4 * kCos63 + sin4 * kSin63);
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
  return {Rounded(116 * fy - 16), Rounded(500 * (fx - fy)), Rounded(200 * (fy - fz))};
}

// Sharma, Wu and Dalal's formulation. It runs for every pixel of a fitted row against every
// colour of the palette, so the hue terms come from the colours' directions in the a-b plane
// rather than from their angles: the mean hue is the direction halfway between them, its
// multiples follow from its cosine and sine, and the hue difference from the cross product.
// Only two colours of (nearly) opposite hues need the angles themselves.
double Ciede2000(const Lab& first, const Lab& second) {
  constexpr double k25To7 = 6103515625.0; // 25^7
  const double meanChroma = (std::sqrt(first.a * first.a + first.b * first.b) +
                             std::sqrt(second.a * second.a + second.b * second.b)) /
                            2;
  const double meanChroma7 = Power7(meanChroma);
  const double g = 0.5 * (1 - std::sqrt(meanChroma7 / (meanChroma7 + k25To7)));
  const double a1 = (1 + g) * first.a;
  const double a2 = (1 + g) * second.a;
  const double c1 = std::sqrt(a1 * a1 + first.b * first.b);
  const double c2 = std::sqrt(a2 * a2 + second.b * second.b);

  const Hue hue = MeanHue(a1, first.b, c1, a2, second.b, c2);
  const double lightnessDelta = second.lightness - first.lightness;
  const double chromaDelta = c2 - c1;

  const double meanLightness = (first.lightness + second.lightness) / 2;
  const double meanC = (c1 + c2) / 2;
  const double t = HueWeight(hue.cosine, hue.sine);
  const double hueFromBlue = (hue.degrees - 275) / 25;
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
  const double h = hue.delta / sh;
  return Rounded(std::sqrt(l * l + c * c + h * h + rt * c * h));
}
