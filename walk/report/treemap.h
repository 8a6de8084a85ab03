// The treemap of the directories: which directories get a rectangle, where
// each lies, and the SVG drawing of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "walk/report/directory_tree.h"
#include "walk/report/treemap_layout.h"

// How a treemap is drawn.
struct CTreemapOptions {
  double width = 1200;
  double height = 720;
  // A directory gets a rectangle only while there are fewer than this many.
  std::size_t maxTiles = 2500;
  // A directory whose area would be smaller than this gets none.
  double minTileArea = 40;
  // The class of the drawing, which the page's style sheet shows on screens
  // of one width or another.
  const char* variant = "wide";
};

// The drawing for a wide screen, and a taller one with fewer rectangles for
// a phone's, where the wide one would shrink its labels past reading.
inline constexpr CTreemapOptions kWideTreemap{};
inline constexpr CTreemapOptions kNarrowTreemap{400, 640, 600, 40, "narrow"};

// One directory's rectangle.
struct CTreemapTile {
  int node = 0;     // the directory, an index into CDirectoryTree::nodes()
  int parent = -1;  // the tile it lies in, an index into CTreemapPlan::tiles
  int depth = 0;    // 0 for the roots
  CTreemapRect rect;
};

// The rectangles of a run's directories, parents before their children.
struct CTreemapPlan {
  std::vector<CTreemapTile> tiles;
  std::int64_t lines = 0;  // of the whole drawing
  // Directories with lines but no rectangle of their own: their area is
  // part of their parent's.
  std::size_t merged = 0;
};

// Lays out the directories of the finished `tree`: each directory with
// lines gets a rectangle, its area in proportion to the lines below it,
// inside its parent's; the smallest are merged into their parents once a
// rectangle would fall under the minimum area or the tiles reach their
// maximum number.
CTreemapPlan PlanTreemap(const CDirectoryTree& tree, const CTreemapOptions& options);

// Appends the SVG of `plan` to `out`: a rectangle per tile with its path,
// lines and lines of code in data attributes and a <title>, coloured by
// the language with the most lines below it (or by the share of comment
// lines, where the page's switch says so), and a label wherever the name
// fits in its rectangle beside the labels already drawn.
void AppendTreemapSvg(std::string& out, const CDirectoryTree& tree, const CTreemapPlan& plan,
                      const CTreemapOptions& options);
