// Tests of the squarified layout: areas, tiling, and near-square pieces.
#include "walk/report/treemap_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

double Area(const CTreemapRect& r) { return r.width * r.height; }

double OverlapArea(const CTreemapRect& a, const CTreemapRect& b) {
  const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The rules every layout keeps: each piece inside the bounds with its share
// of the area, no two pieces overlapping, the pieces filling the bounds.
void ExpectSoundLayout(const std::vector<double>& weights, const CTreemapRect& bounds) {
  const std::vector<CTreemapRect> rects = SquarifyLayout(weights, bounds);
  ASSERT_EQ(rects.size(), weights.size());
  double total = 0;
  for (double w : weights) total += std::max(w, 0.0);
  const double boundsArea = Area(bounds);
  const double tolerance = 1e-9 * boundsArea;
  double covered = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const CTreemapRect& r = rects[i];
    EXPECT_GE(r.width, 0) << i;
    EXPECT_GE(r.height, 0) << i;
    EXPECT_GE(r.x, bounds.x - 1e-9) << i;
    EXPECT_GE(r.y, bounds.y - 1e-9) << i;
    EXPECT_LE(r.x + r.width, bounds.x + bounds.width + 1e-9) << i;
    EXPECT_LE(r.y + r.height, bounds.y + bounds.height + 1e-9) << i;
    const double share = weights[i] > 0 && total > 0 ? weights[i] / total : 0;
    EXPECT_NEAR(Area(r), share * boundsArea, 1e-6 * boundsArea) << i;
    covered += Area(r);
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_LE(OverlapArea(r, rects[j]), tolerance) << i << " and " << j;
  }
  if (total > 0) {
    EXPECT_NEAR(covered, boundsArea, 1e-6 * boundsArea);
  }
}

TEST(TreemapLayoutTest, AreasTileTheBoundsInProportion) {
  const std::vector<double> geometric = [] {
    std::vector<double> w;
    for (int i = 0; i < 40; ++i) w.push_back(1e6 / (1 << (i % 20)));
    return w;
  }();
  struct Case {
    const char* what;
    std::vector<double> weights;
    CTreemapRect bounds;
  };
  const Case cases[] = {
      {"one piece", {5}, {0, 0, 100, 50}},
      {"the classic example", {6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4}},
      {"a tall drawing", {3, 1, 4, 1, 5, 9, 2, 6}, {10, 20, 30, 400}},
      {"unsorted, with equal weights", {1, 7, 7, 1, 3, 3, 7}, {0, 0, 1200, 720}},
      {"zero and negative weights take nothing", {0, 4, -2, 0, 4}, {5, 5, 80, 80}},
      {"one huge among tiny ones", {1e9, 1, 1, 1, 2}, {0, 0, 1200, 720}},
      {"a geometric spread", geometric, {0, 0, 1200, 720}},
      {"many equal ones", std::vector<double>(997, 1.0), {0, 0, 1200, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSoundLayout(c.weights, c.bounds);
  }
}

TEST(TreemapLayoutTest, NothingToLayGivesEmptyPieces) {
  for (const std::vector<double>& weights :
       {std::vector<double>{}, std::vector<double>{0, 0}, std::vector<double>{-1}}) {
    for (const CTreemapRect& r : SquarifyLayout(weights, {3, 4, 10, 10})) {
      EXPECT_EQ(Area(r), 0);
      EXPECT_EQ(r.x, 3);
      EXPECT_EQ(r.y, 4);
    }
  }
  for (const CTreemapRect& r : SquarifyLayout({1, 2}, {0, 0, 0, 10})) EXPECT_EQ(Area(r), 0);
}

TEST(TreemapLayoutTest, PiecesStayNearSquare) {
  // Four equal weights in a square: four squares.
  for (const CTreemapRect& r : SquarifyLayout({1, 1, 1, 1}, {0, 0, 10, 10})) {
    EXPECT_NEAR(r.width, 5, 1e-9);
    EXPECT_NEAR(r.height, 5, 1e-9);
  }
  // The example of the paper, 6 by 4: its worst piece is the last, of
  // weight 1, 0.6 by 5/3 (a ratio of 25/9); a slice layout would cut a
  // piece of 1/4 by 4.
  double worst = 0;
  for (const CTreemapRect& r : SquarifyLayout({6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4}))
    worst = std::max(worst, std::max(r.width / r.height, r.height / r.width));
  EXPECT_NEAR(worst, 25.0 / 9.0, 1e-9);
  // Many equal weights in a wide drawing: no piece longer than four times
  // its width.
  for (const CTreemapRect& r : SquarifyLayout(std::vector<double>(500, 1.0), {0, 0, 1200, 720}))
    EXPECT_LE(std::max(r.width / r.height, r.height / r.width), 4.0);
}

}  // namespace
