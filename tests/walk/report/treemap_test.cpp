// Tests of the treemap of the directories: which directories get a
// rectangle, that each lies in its parent's with its share of the area, and
// the drawing's attributes.
#include "walk/report/treemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report_tree_fixture.h"

namespace {

// The width is the smaller right edge less the larger left edge, so it turns negative when the
// rectangles are apart, and the height works the same way. Both signs must be checked before
// multiplying: unit squares at (0,0) and (3,3) give -2 and -2, whose product would pass for an
// overlap of 4.
double OverlapArea(const CTreemapRect& a, const CTreemapRect& b) {
  const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The slack is absolute, in drawing units, because x + width is rounded: a child that shares its
// parent's right edge may end a hair beyond it.
bool Inside(const CTreemapRect& inner, const CTreemapRect& outer) {
  constexpr double e = 1e-6;
  return inner.x >= outer.x - e && inner.y >= outer.y - e &&
         inner.x + inner.width <= outer.x + outer.width + e &&
         inner.y + inner.height <= outer.y + outer.height + e;
}

// The rules of the drawing: every tile's area is its share of the lines,
// every tile lies in its parent's, tiles of one depth never overlap, a
// tile's parent tile is its directory's parent, and the tiles are bounded.
void ExpectSoundPlan(const CDirectoryTree& tree, const CTreemapPlan& plan,
                     const CTreemapOptions& options) {
  const double drawing = options.width * options.height;
  // Fatal, like the other ASSERT below, but it ends this helper alone; the calling test goes on.
  ASSERT_LE(plan.tiles.size(), options.maxTiles);
  std::vector<std::vector<const CTreemapTile*>> byDepth;
  for (std::size_t t = 0; t < plan.tiles.size(); ++t) {
    const CTreemapTile& tile = plan.tiles[t];
    const CDirectoryNode& node = tree.nodes()[tile.node];
    const double area = tile.rect.width * tile.rect.height;
    // The node's total includes its sub-directories, so a parent's share covers its children's:
    // 450 lines of 600 take 0.75 of the drawing. The cast keeps the division from being one of
    // integers.
    EXPECT_NEAR(area / drawing, static_cast<double>(node.total.lines) / plan.lines, 1e-9)
        << node.path;
    EXPECT_GE(area, options.minTileArea * (1 - 1e-9)) << node.path;
    EXPECT_TRUE(Inside(tile.rect, {0, 0, options.width, options.height})) << node.path;
    if (tile.parent >= 0) {
      // Parents come before their children in the plan. This also guards the index on the next
      // line, so it has to stop the check rather than just record a failure.
      ASSERT_LT(tile.parent, static_cast<int>(t)) << node.path;
      const CTreemapTile& parent = plan.tiles[tile.parent];
      // Two kinds of index meet here: tile.parent counts in plan.tiles, node.parent in
      // tree.nodes(). Their agreement shows that no level between a tile and its parent tile was
      // skipped.
      EXPECT_EQ(parent.node, node.parent) << node.path;
      EXPECT_EQ(parent.depth + 1, tile.depth) << node.path;
      EXPECT_TRUE(Inside(tile.rect, parent.rect)) << node.path;
    } else {
      EXPECT_EQ(node.parent, -1) << node.path;
      EXPECT_EQ(tile.depth, 0);
    }
    if (byDepth.size() <= static_cast<std::size_t>(tile.depth)) byDepth.resize(tile.depth + 1);
    byDepth[tile.depth].push_back(&tile);
  }
  for (auto& level : byDepth) {
    // Swept by their left edges: only tiles that start before one ends can
    // overlap it.
    std::sort(level.begin(), level.end(),
              [](const CTreemapTile* a, const CTreemapTile* b) { return a->rect.x < b->rect.x; });
    // Once a left edge reaches this tile's right edge, all later ones do too, so the inner loop
    // can stop: a tile from 0 to 10 is not compared with one that starts at 10.
    for (std::size_t i = 0; i < level.size(); ++i)
      for (std::size_t j = i + 1;
           j < level.size() && level[j]->rect.x < level[i]->rect.x + level[i]->rect.width; ++j)
        EXPECT_LE(OverlapArea(level[i]->rect, level[j]->rect), 1e-6 * drawing)
            << tree.nodes()[level[i]->node].path << " and " << tree.nodes()[level[j]->node].path;
  }
}

TEST(TreemapTest, EveryDirectoryWithLinesLiesInItsParent) {
  CDirectoryTree tree(0);
  tree.DirectoryStarted("/r");
  tree.FileCounted("/r/a.c", LANGUAGE_C, FileStats(100));
  tree.DirectoryStarted("/r/src");
  tree.FileCounted("/r/src/b.cpp", LANGUAGE_CPP, FileStats(300, 100));
  tree.DirectoryStarted("/r/src/deep");
  tree.FileCounted("/r/src/deep/c.cpp", LANGUAGE_CPP, FileStats(50));
  tree.DirectoryStarted("/r/empty");  // no lines: no rectangle
  tree.DirectoryStarted("/r/docs");
  tree.FileCounted("/r/docs/d.java", LANGUAGE_JAVA, FileStats(20, 30));
  tree.Finish();
  const CTreemapOptions options;
  const CTreemapPlan plan = PlanTreemap(tree, options);
  ExpectSoundPlan(tree, plan, options);
  std::vector<std::string> drawn;
  for (const CTreemapTile& tile : plan.tiles) drawn.push_back(tree.nodes()[tile.node].path);
  // The order is depth first: /r/src/deep comes before its parent's sibling /r/docs.
  EXPECT_EQ(drawn, (std::vector<std::string>{"/r", "/r/src", "/r/src/deep", "/r/docs"}));
  // A directory without lines is left out but not counted as merged, so /r/empty adds nothing
  // here.
  EXPECT_EQ(plan.merged, 0u);
  EXPECT_EQ(plan.lines, 600);
}

TEST(TreemapTest, SmallDirectoriesMergeIntoTheirParents) {
  CDirectoryTree tree(0);
  FeedKernelShapedTree(tree, 5000, 6, 12);
  struct Case {
    const char* what;
    CTreemapOptions options;
  };
  // The third value caps the tiles, the fourth is the minimum area. In the third case the cap
  // exceeds the 5000 directories, so area alone decides: 2000 of 1200 by 720 asks for 1/432 of the
  // lines.
  const Case cases[] = {
      {"the page's drawing", CTreemapOptions()},
      {"a cap on the rectangles", {1200, 720, 300, 1}},
      {"a large minimum area", {1200, 720, 100000, 2000}},
      {"a drawing taller than wide", {300, 2000, 2500, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CTreemapPlan plan = PlanTreemap(tree, c.options);
    ExpectSoundPlan(tree, plan, c.options);
    EXPECT_GT(plan.merged, 0u);
    EXPECT_EQ(plan.tiles.size() + plan.merged, 5000u);
  }
  // ExpectSoundPlan accepts fewer tiles than the cap; this expects the cap to be used up.
  EXPECT_EQ(PlanTreemap(tree, {1200, 720, 300, 1}).tiles.size(), 300u);
}

TEST(TreemapTest, NothingCountedDrawsNothing) {
  CDirectoryTree tree(0);
  tree.DirectoryStarted("/r");
  tree.DirectoryStarted("/r/sub");
  tree.FileCounted("/r/sub/empty.c", LANGUAGE_C, CLineStats());
  tree.Finish();
  const CTreemapPlan plan = PlanTreemap(tree, CTreemapOptions());
  EXPECT_TRUE(plan.tiles.empty());
  EXPECT_EQ(plan.lines, 0);
}

TEST(TreemapTest, SvgCarriesEachTilesPathNumbersAndTitle) {
  CDirectoryTree tree(0);
  tree.DirectoryStarted("/r");
  tree.DirectoryStarted("/r/a<b>&\"c\"");
  tree.FileCounted("/r/a<b>&\"c\"/x.c", LANGUAGE_C, FileStats(70000, 20000, 10000));
  tree.DirectoryStarted("/r/tiny");
  tree.FileCounted("/r/tiny/y.c", LANGUAGE_C, FileStats(1));
  tree.Finish();
  const CTreemapOptions options{1200, 720, 2500, 40};
  const CTreemapPlan plan = PlanTreemap(tree, options);
  std::string svg;
  AppendTreemapSvg(svg, tree, plan, options);
  // One search string spans the attributes and the title, so they must stand together on one
  // element, with the path escaped in both. The percentage is of all lines: 20,000 of 100,000.
  EXPECT_NE(svg.find("data-path=\"/r/a&lt;b&gt;&amp;&quot;c&quot;\" data-lines=\"100000\" "
                     "data-code=\"70000\"><title>/r/a&lt;b&gt;&amp;&quot;c&quot;\n100,000 lines: "
                     "70,000 code, 0 directives, 20,000 comments (20.0 %), 10,000 empty\n1 file, "
                     "mostly C</title>"),
            std::string::npos)
      << svg;
  // One line of 100,001 is under the minimum area: merged, so not drawn.
  EXPECT_EQ(svg.find("/r/tiny"), std::string::npos);
  // The root's name, and the sub-directory's, fit; each is drawn once.
  EXPECT_NE(svg.find(">r</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">a&lt;b&gt;&amp;&quot;c&quot;</text>"), std::string::npos) << svg;
}

}  // namespace
