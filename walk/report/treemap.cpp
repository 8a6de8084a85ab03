// The treemap of the directories: the choice of rectangles, their layout
// and their drawing.
#include "walk/report/treemap.h"

#include <algorithm>
#include <cstdio>

#include "app/console.h"
#include "walk/report/colours.h"
#include "walk/report/document_name.h"
#include "walk/report/html_text.h"

namespace {

// The labels' font size, in the drawing's units, and the width a character
// takes at most in the monospace font they are set in.
constexpr double kLabelFontSize = 11;
constexpr double kLabelCharWidth = 0.62 * kLabelFontSize;
constexpr double kLabelPadding = 3;
// How many labels' heights down a label may move to get clear of others.
constexpr int kLabelRows = 3;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  // Trailing zeros carry nothing and make the page larger.
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The number of characters of the UTF-8 `text`.
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool Overlap(const CTreemapRect& a, const CTreemapRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Lays the tiles of `children` (indexes of nodes), and the lines of their
// parent that none of them holds, inside `bounds`; appends the tiles.
void LayOut(const CDirectoryTree& tree, const std::vector<int>& children, std::int64_t parentLines,
            const CTreemapRect& bounds, int parentTile, int depth,
            const std::vector<std::vector<int>>& drawnChildren, CTreemapPlan& plan) {
  const std::vector<CDirectoryNode>& nodes = tree.nodes();
  std::vector<double> weights;
  std::int64_t held = 0;
  for (int child : children) {
    weights.push_back(static_cast<double>(nodes[child].total.lines));
    held += nodes[child].total.lines;
  }
  // The parent's own files and its merged directories fill the rest.
  weights.push_back(static_cast<double>(parentLines - held));
  const std::vector<CTreemapRect> rects = SquarifyLayout(weights, bounds);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const int tile = static_cast<int>(plan.tiles.size());
    plan.tiles.push_back({children[i], parentTile, depth, rects[i]});
    LayOut(tree, drawnChildren[children[i]], nodes[children[i]].total.lines, rects[i], tile,
           depth + 1, drawnChildren, plan);
  }
}

}  // namespace

CTreemapPlan PlanTreemap(const CDirectoryTree& tree, const CTreemapOptions& options) {
  const std::vector<CDirectoryNode>& nodes = tree.nodes();
  CTreemapPlan plan;
  for (const CDirectoryNode& node : nodes)
    if (node.parent < 0) plan.lines += node.total.lines;
  if (plan.lines <= 0) return plan;
  const double scale = options.width * options.height / static_cast<double>(plan.lines);

  // The largest directories first; a directory has no more lines than its
  // parent and comes after it in the walk, so the chosen set holds every
  // parent of a chosen directory.
  std::vector<int> order;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].total.lines > 0) order.push_back(static_cast<int>(i));
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return nodes[a].total.lines > nodes[b].total.lines; });
  std::vector<char> drawn(nodes.size(), 0);
  std::size_t chosen = 0;
  for (int index : order) {
    if (chosen == options.maxTiles ||
        static_cast<double>(nodes[index].total.lines) * scale < options.minTileArea)
      break;
    drawn[index] = 1;
    ++chosen;
  }
  plan.merged = order.size() - chosen;

  std::vector<std::vector<int>> drawnChildren(nodes.size());
  std::vector<int> roots;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!drawn[i]) continue;
    if (nodes[i].parent < 0)
      roots.push_back(static_cast<int>(i));
    else
      drawnChildren[nodes[i].parent].push_back(static_cast<int>(i));
  }
  plan.tiles.reserve(chosen);
  LayOut(tree, roots, plan.lines, {0, 0, options.width, options.height}, -1, 0, drawnChildren,
         plan);
  return plan;
}

void AppendTreemapSvg(std::string& out, const CDirectoryTree& tree, const CTreemapPlan& plan,
                      const CTreemapOptions& options) {
  const std::vector<CDirectoryNode>& nodes = tree.nodes();
  out += std::string("<svg class=\"treemap ") + options.variant + "\" viewBox=\"0 0 " +
         Number(options.width) + " " + Number(options.height) +
         "\" role=\"img\" aria-label=\"Treemap of the directories by lines\">\n";
  // The tiles nest as the directories do: a tile's group holds its
  // rectangle, then the groups of its children.
  std::vector<int> open;  // the tiles whose groups are open, innermost last
  struct CLabel {
    int tile;
    CTreemapRect box;
    bool pill;  // drawn on a patch of its own colour, over its children
  };
  std::vector<CLabel> labels;
  std::vector<bool> hasChildren(plan.tiles.size(), false);
  for (const CTreemapTile& tile : plan.tiles)
    if (tile.parent >= 0) hasChildren[tile.parent] = true;

  auto classes = [&](const CDirectoryNode& node) {
    const SourceLanguage language = node.DominantLanguage();
    const std::int64_t comments = node.total.commentLines + node.total.emptyCommentLines;
    const double share = node.total.lines == 0 ? 0
                                               : static_cast<double>(comments) /
                                                     static_cast<double>(node.total.lines);
    return (language == LANGUAGE_NONE ? std::string("lx") : "l" + std::to_string(language)) + " c" +
           std::to_string(CommentBand(share));
  };

  for (std::size_t t = 0; t < plan.tiles.size(); ++t) {
    const CTreemapTile& tile = plan.tiles[t];
    while (!open.empty() && open.back() != tile.parent) {
      out += "</g>";
      open.pop_back();
    }
    const CDirectoryNode& node = nodes[tile.node];
    const std::string path = MakeDocumentName(node.path).text;
    const CLineStats& s = node.total;
    const std::int64_t comments = s.commentLines + s.emptyCommentLines;
    const SourceLanguage language = node.DominantLanguage();
    out += "<g><rect x=\"" + Number(tile.rect.x) + "\" y=\"" + Number(tile.rect.y) + "\" width=\"" +
           Number(tile.rect.width) + "\" height=\"" + Number(tile.rect.height) + "\" class=\"" +
           classes(node) + "\" data-path=\"";
    AppendHtml(out, path);
    out += "\" data-lines=\"" + std::to_string(s.lines) + "\" data-code=\"" +
           std::to_string(LinesOfCode(s)) + "\"><title>";
    AppendHtml(out, path);
    out += "\n" + FormatCount(s.lines) + " lines: " + FormatCount(LinesOfCode(s)) + " code, " +
           FormatCount(s.directiveLines) + " directives, " + FormatCount(comments) + " comments (" +
           FormatPercent(comments, s.lines) + "), " + FormatCount(s.emptyLines) + " empty\n" +
           FormatCount(s.files) + (s.files == 1 ? " file" : " files") +
           (language == LANGUAGE_NONE
                ? ""
                : std::string(", mostly ") + g_console.RunLanguages().Name(language)) +
           "</title></rect>";
    open.push_back(static_cast<int>(t));
  }
  for (; !open.empty(); open.pop_back()) out += "</g>";

  // A label where it fits its rectangle and no label placed before it;
  // the shallower directories are placed first, so the names of the
  // largest win.
  std::vector<int> byDepth(plan.tiles.size());
  for (std::size_t t = 0; t < byDepth.size(); ++t) byDepth[t] = static_cast<int>(t);
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&](int a, int b) { return plan.tiles[a].depth < plan.tiles[b].depth; });
  for (int t : byDepth) {
    const CTreemapRect& rect = plan.tiles[t].rect;
    const std::string name =
        LastPathComponent(MakeDocumentName(nodes[plan.tiles[t].node].path).text);
    // At the rectangle's top left corner, or below a label that a parent
    // put there.
    for (int row = 0; row < kLabelRows; ++row) {
      const CTreemapRect box{
          rect.x + 1, rect.y + 1 + row * (kLabelFontSize + 2 * kLabelPadding + 1),
          static_cast<double>(CharacterCount(name)) * kLabelCharWidth + 2 * kLabelPadding,
          kLabelFontSize + 2 * kLabelPadding};
      const bool fits = box.x + box.width <= rect.x + rect.width - 1 &&
                        box.y + box.height <= rect.y + rect.height - 1;
      if (!fits) break;
      if (std::any_of(labels.begin(), labels.end(),
                      [&](const CLabel& label) { return Overlap(label.box, box); }))
        continue;
      labels.push_back({t, box, hasChildren[t]});
      break;
    }
  }
  // The outlines of the directories near the top, drawn over the rest, so
  // the large parts of the tree stand out from their sub-directories.
  out += "\n<g class=\"outlines\" aria-hidden=\"true\">";
  for (const CTreemapTile& tile : plan.tiles) {
    if (tile.depth < 1 || tile.depth > 2) continue;
    out += "<rect x=\"" + Number(tile.rect.x) + "\" y=\"" + Number(tile.rect.y) + "\" width=\"" +
           Number(tile.rect.width) + "\" height=\"" + Number(tile.rect.height) + "\" class=\"o" +
           std::to_string(tile.depth) + "\"/>";
  }
  out += "</g>";
  out += "\n<g class=\"labels\" aria-hidden=\"true\">";
  for (const CLabel& label : labels) {
    const CDirectoryNode& node = nodes[plan.tiles[label.tile].node];
    const std::string nodeClasses = classes(node);
    if (label.pill) {
      out += "<rect x=\"" + Number(label.box.x) + "\" y=\"" + Number(label.box.y) + "\" width=\"" +
             Number(label.box.width) + "\" height=\"" + Number(label.box.height) + "\" class=\"" +
             nodeClasses + "\"/>";
    }
    out += "<text x=\"" + Number(label.box.x + kLabelPadding) + "\" y=\"" +
           Number(label.box.y + kLabelPadding + kLabelFontSize * 0.8) + "\" class=\"t " +
           nodeClasses + "\">";
    AppendHtml(out, LastPathComponent(MakeDocumentName(node.path).text));
    out += "</text>";
  }
  out += "</g>\n</svg>\n";
}
