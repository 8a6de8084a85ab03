#include "shapes.h"

#include <numbers>

namespace shapes {

/**
 * Returns the area of `c`.
 *
 * The radius is not checked: a negative one gives a positive area.
 */
double Area(const Circle& c) {
  return std::numbers::pi * c.radius * c.radius;
}

}  // namespace shapes
