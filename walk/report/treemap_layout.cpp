// The squarified layout: the largest weights first, laid in rows along the
// shorter side of what is left, a row growing while that makes its worst
// aspect ratio no worse.
#include "walk/report/treemap_layout.h"

#include <algorithm>

namespace {

// The worst aspect ratio of a row of areas summing to `sum`, the largest
// `largest` and the smallest `smallest`, laid along a side of `side`.
double WorstRatio(double sum, double largest, double smallest, double side) {
  const double side2 = side * side;
  const double sum2 = sum * sum;
  return std::max(side2 * largest / sum2, sum2 / (side2 * smallest));
}

}  // namespace

std::vector<CTreemapRect> SquarifyLayout(const std::vector<double>& weights,
                                         const CTreemapRect& bounds) {
  std::vector<CTreemapRect> rects(weights.size(), CTreemapRect{bounds.x, bounds.y, 0, 0});
  std::vector<std::size_t> order;
  double total = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    order.push_back(i);
    total += weights[i];
  }
  if (order.empty() || bounds.width <= 0 || bounds.height <= 0) return rects;
  // Stable, so equal weights keep the order they were given in.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  const double scale = bounds.width * bounds.height / total;

  CTreemapRect left = bounds;  // what the rows laid so far leave
  std::size_t next = 0;
  while (next < order.size()) {
    const double side = std::min(left.width, left.height);
    std::size_t end = next + 1;
    double sum = weights[order[next]] * scale;
    const double largest = sum;
    double worst = WorstRatio(sum, largest, sum, side);
    while (end < order.size()) {
      const double area = weights[order[end]] * scale;
      const double ratio = WorstRatio(sum + area, largest, area, side);
      if (ratio > worst) break;
      worst = ratio;
      sum += area;
      ++end;
    }
    // The last row takes all that is left, so rounding leaves no sliver.
    const bool lastRow = end == order.size();
    const bool column = left.width >= left.height;  // the row runs down the left side
    const double thickness = lastRow ? (column ? left.width : left.height) : sum / side;
    double offset = 0;
    for (std::size_t k = next; k < end; ++k) {
      const double area = weights[order[k]] * scale;
      const double length = k + 1 == end ? side - offset : area / thickness;
      CTreemapRect& rect = rects[order[k]];
      if (column) {
        rect = {left.x, left.y + offset, thickness, length};
      } else {
        rect = {left.x + offset, left.y, length, thickness};
      }
      offset += length;
    }
    if (column) {
      left.x += thickness;
      left.width -= thickness;
    } else {
      left.y += thickness;
      left.height -= thickness;
    }
    next = end;
  }
  return rects;
}
