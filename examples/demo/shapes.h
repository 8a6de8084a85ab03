// shapes.h - a few plane figures.
#pragma once

namespace shapes {

// ------------------------------------------------------------------
// Figures
// ------------------------------------------------------------------

struct Circle {
  double radius;
};

double Area(const Circle& c);

}  // namespace shapes
