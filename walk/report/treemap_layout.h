// The squarified treemap layout: a rectangle cut into one piece per weight,
// each piece's area in proportion to its weight, the pieces as near square
// as the algorithm of Bruls, Huizing and van Wijk gets them.
#pragma once

#include <vector>

// A rectangle of the drawing, in its own units.
struct CTreemapRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Cuts `bounds` into one rectangle per weight, returned in the order of
// `weights`: the rectangles tile `bounds` without overlapping, and each
// one's area is its weight's share of the total. A weight of zero or less
// gets an empty rectangle; with no positive weight, every rectangle is empty.
std::vector<CTreemapRect> SquarifyLayout(const std::vector<double>& weights,
                                         const CTreemapRect& bounds);
