#pragma once

#include "png/image.h"

// How far apart two colours look: CIEDE2000 between them in CIELAB, the colours taken as sRGB
// under the D65 white point.

struct Lab {
  double lightness = 0;
  double a = 0;
  double b = 0;
};

// The alpha of `colour` is not looked at.
Lab LabOf(const Rgba& colour);

double Ciede2000(const Lab& first, const Lab& second);
