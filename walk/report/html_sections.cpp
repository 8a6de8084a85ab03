// The sections of the HTML report of a tree.
#include "walk/report/html_sections.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/console.h"
#include "walk/report/colours.h"
#include "walk/report/document_name.h"
#include "walk/report/html_text.h"

namespace {

// The name of a language of the run's list.
const char* LanguageName(int language) {
  // The index must be one of the run's list. Callers test for LANGUAGE_NONE first, or take the
  // index from a loop over the languages.
  return g_console.RunLanguages().Name(static_cast<SourceLanguage>(language));
}

// The "Comments" columns of the tables show this sum, whereas the summary by class lists the two
// kinds in rows of their own.
std::int64_t CommentsOf(const CLineStats& s) { return s.commentLines + s.emptyCommentLines; }

// A numeric cell that sorts by its exact value.
std::string NumberCell(std::int64_t value) {
  // The script sorts by data-v because the shown text can't be read as a number:
  // Number("1,234,567") is NaN in JavaScript, while data-v holds 1234567.
  return "<td data-v=\"" + std::to_string(value) + "\">" + FormatCount(value) + "</td>";
}

std::string ShareCell(std::int64_t part, std::int64_t whole) {
  char width[32];
  // The same text serves as the sort key and as the width of the bar. For 1 of 8 it is "12.5",
  // giving a bar of 12.5% of its track. A whole of 0 gives "0.0" instead of a division by zero.
  // Shares that agree to one decimal sort as equal.
  std::snprintf(width, sizeof width, "%.1f",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return "<td class=\"share\" data-v=\"" + std::string(width) + "\">" + FormatPercent(part, whole) +
         "<span class=\"track\"><span class=\"bar\" style=\"width:" + width +
         "%\"></span></span></td>";
}

std::string PathCell(const std::string& path) {
  return "<td class=\"path\">" + EscapeHtml(MakeDocumentName(path).text) + "</td>";
}

// The head of a table whose columns sort: the first `textColumns` by text,
// the rest by number.
std::string TableHead(int textColumns, std::initializer_list<const char*> columns) {
  // The div, table and tbody are left open for the caller, who adds the rows and then kTableEnd.
  std::string head = "<div class=\"scroll\"><table>\n<thead><tr>";
  int index = 0;
  for (const char* column : columns) {
    // The script compares the text of the cells in a "text" column but reads data-v in a "number"
    // column, so each cell under a number heading has to come from NumberCell or ShareCell. The
    // headings are not escaped and must be plain literals.
    head += std::string("<th scope=\"col\" data-sort=\"") +
            (index++ < textColumns ? "text" : "number") + "\">" + column + "</th>";
  }
  return head + "</tr></thead>\n<tbody>\n";
}
// Closes exactly what TableHead opens, in reverse order. The summary has a footer after its body
// and closes its table itself.
constexpr char kTableEnd[] = "</tbody></table></div>\n";

}  // namespace

CHtmlSection SummarySection(const CRunTotals& totals, std::int64_t failedFiles) {
  const CLineStats& s = totals.summary;
  struct CRow {
    const char* name;
    std::int64_t value;
  };
  const CRow rows[] = {
      {"Code", LinesOfCode(s)},     {"Directives", s.directiveLines},
      {"Comments", s.commentLines}, {"Empty comments", s.emptyCommentLines},
      {"Empty", s.emptyLines},
  };
  std::string body = "<p>" + FormatCount(s.files) + (s.files == 1 ? " file" : " files") +
                     " counted: " + FormatCount(s.bytes) + " bytes, " + FormatCount(s.characters) +
                     " characters.";
  if (failedFiles > 0)
    body += " " + FormatCount(failedFiles) +
            (failedFiles == 1 ? " file or entry" : " files or entries") +
            " could not be counted; the run named them on standard error.";
  // This head is written by hand without data-sort, so the script adds no sorting and the classes
  // keep the order of the rows above.
  body +=
      "</p>\n<div class=\"scroll\"><table>\n<thead><tr><th scope=\"col\">Class</th>"
      "<th scope=\"col\">Lines</th><th scope=\"col\">Share</th></tr></thead>\n<tbody>\n";
  for (const CRow& row : rows)
    body += std::string("<tr><td>") + row.name + "</td>" + NumberCell(row.value) +
            ShareCell(row.value, s.lines) + "</tr>\n";
  // The total's share is the whole of itself, 100.0 %, or 0.0 % when no line was counted.
  body += "</tbody>\n<tfoot><tr><th scope=\"row\">Total</th>" + NumberCell(s.lines) +
          ShareCell(s.lines, s.lines) + "</tr></tfoot></table></div>\n";
  return {"summary", "Summary by class", body};
}

CHtmlSection LanguagesSection(const CRunTotals& totals) {
  std::vector<int> languages;
  // The test is on files and not on lines: a language whose files are all empty still gets its row
  // and legend entry, though no part of the bar.
  for (std::size_t language = 0; language < totals.languages.size(); ++language)
    if (totals.languages[language].files > 0) languages.push_back(static_cast<int>(language));
  // Only indices are sorted, since the index also names the colour classes. The sort is stable, so
  // languages with equal lines of code stay in list order.
  std::stable_sort(languages.begin(), languages.end(), [&](int a, int b) {
    return LinesOfCode(totals.languages[a]) > LinesOfCode(totals.languages[b]);
  });
  const std::int64_t code = LinesOfCode(totals.summary);
  if (languages.empty()) return {"languages", "Languages", "<p>No file was counted.</p>\n"};

  // The bar: each language's share of the lines of code, in a drawing of
  // 1000 units that the page stretches to its width.
  std::string body =
      "<svg class=\"langbar\" viewBox=\"0 0 1000 28\" preserveAspectRatio=\"none\" role=\"img\" "
      "aria-label=\"The languages by lines of code\">";
  // The left edge of the next rectangle, kept unrounded so that the two-decimal rounding of the
  // output does not add up along the bar. With 600 and 200 lines of code out of 800, the
  // rectangles are x=0, width=750 and x=750, width=250.
  double x = 0;
  for (int language : languages) {
    const std::int64_t part = LinesOfCode(totals.languages[language]);
    // Leaves out rectangles of no width and also guards the division below. When no file holds
    // code the bar stays empty, and the legend and table show 0.0 %.
    if (code <= 0 || part <= 0) continue;
    const double width = 1000.0 * static_cast<double>(part) / static_cast<double>(code);
    char geometry[96];
    std::snprintf(geometry, sizeof geometry, "x=\"%.2f\" y=\"0\" width=\"%.2f\" height=\"28\"", x,
                  width);
    body += std::string("<rect ") + geometry + " class=\"l" + std::to_string(language) +
            "\"><title>" + EscapeHtml(LanguageName(language)) + ": " + FormatCount(part) +
            " lines of code (" + FormatPercent(part, code) + ")</title></rect>";
    x += width;
  }
  body += "</svg>\n<ul class=\"legend\">";
  for (int language : languages)
    body += "<li><span class=\"swatch s" + std::to_string(language) + "\"></span>" +
            EscapeHtml(LanguageName(language)) + " " +
            FormatPercent(LinesOfCode(totals.languages[language]), code) + "</li>";
  // The cells of the rows below must follow the order of these headings, because the script finds
  // the values to sort by the position of the heading clicked.
  body += "</ul>\n" + TableHead(1, {"Language", "Files", "Lines", "Code", "Comments", "Empty",
                                    "Share of code"});
  for (int language : languages) {
    const CLineStats& s = totals.languages[language];
    // The swatch span has no text, so sorting this column by its text compares just the names.
    body += "<tr><td><span class=\"swatch s" + std::to_string(language) + "\"></span>" +
            EscapeHtml(LanguageName(language)) + "</td>" + NumberCell(s.files) +
            NumberCell(s.lines) + NumberCell(LinesOfCode(s)) + NumberCell(CommentsOf(s)) +
            NumberCell(s.emptyLines) + ShareCell(LinesOfCode(s), code) + "</tr>\n";
  }
  body += kTableEnd;
  return {"languages", "Languages", body};
}

CHtmlSection TreemapSection(const CDirectoryTree& tree) {
  // Both drawings go into the page and the style sheet shows one by the width of the screen. The
  // two arrays run in parallel: index 0 is wide, index 1 is narrow.
  const CTreemapPlan plans[] = {PlanTreemap(tree, kWideTreemap), PlanTreemap(tree, kNarrowTreemap)};
  const CTreemapOptions* options[] = {&kWideTreemap, &kNarrowTreemap};
  if (plans[0].tiles.empty())
    return {"treemap", "Treemap of the directories",
            "<p>No line was counted: nothing to draw.</p>\n"};

  // Which languages the drawing shows, for its legend.
  const int languageCount = static_cast<int>(g_console.RunLanguages().size());
  // The extra last slot takes the tiles without a language, so that LANGUAGE_NONE is never used as
  // an index. With 12 languages there are 13 slots, and the legend loop stops before the last.
  std::vector<bool> shown(languageCount + 1, false);
  // Both drawings share one legend, which is drawn up from the tiles of the wide plan.
  for (const CTreemapTile& tile : plans[0].tiles) {
    const SourceLanguage language = tree.nodes()[tile.node].DominantLanguage();
    shown[language == LANGUAGE_NONE ? languageCount : language] = true;
  }
  // The switch between the colourings is a pair of radio buttons that the
  // style sheet follows, so it works with scripts turned off.
  std::string body =
      "<p class=\"note\">Each rectangle is a directory, its area in proportion to the lines of "
      "its files and of every directory below it; a directory's rectangle holds those of its "
      "sub-directories, and its colour is that of the language with the most lines below it, or "
      "of its share of comment lines. Hover over (or tap) a rectangle for its path and "
      "numbers.</p>\n"
      "<input type=\"radio\" name=\"colouring\" id=\"by-language\" checked>"
      "<label for=\"by-language\"> Colour by language</label>\n"
      "<input type=\"radio\" name=\"colouring\" id=\"by-comments\">"
      "<label for=\"by-comments\"> by comment share</label>\n"
      "<ul class=\"legend lang-legend\">";
  for (int language = 0; language < languageCount; ++language)
    if (shown[language])
      body += "<li><span class=\"swatch s" + std::to_string(language) + "\"></span>" +
              EscapeHtml(LanguageName(language)) + "</li>";
  // Both legends are always written; the style sheet shows the one that matches the checked
  // button.
  body += "</ul>\n<ul class=\"legend comment-legend\">";
  for (int band = 0; band < kCommentBands; ++band)
    body += "<li><span class=\"swatch sc" + std::to_string(band) + "\"></span>" +
            EscapeHtml(CommentBandName(band)) + "</li>";
  // The figure and the legends must stay later siblings of the radio buttons. Wrapping either side
  // in an element of its own would stop the style sheet's ~ selectors from matching, and the
  // switch would do nothing.
  body += "</ul>\n<figure>\n";
  for (int i = 0; i < 2; ++i) AppendTreemapSvg(body, tree, plans[i], *options[i]);
  body += "<figcaption>";
  // The plans can differ in what they draw and merge, so each has its own caption, with the class
  // of its variant to show and hide it along with its drawing.
  for (int i = 0; i < 2; ++i) {
    const CTreemapPlan& plan = plans[i];
    body += std::string("<span class=\"") + options[i]->variant + "\">" +
            FormatCount(static_cast<std::int64_t>(plan.tiles.size())) +
            (plan.tiles.size() == 1 ? " directory" : " directories") + " drawn";
    if (plan.merged > 0)
      body += "; " + FormatCount(static_cast<std::int64_t>(plan.merged)) +
              (plan.merged == 1 ? " smaller directory is" : " smaller directories are") +
              " merged into the rectangles of their parents";
    body += ".</span>";
  }
  body += " Names are shown where they fit.</figcaption>\n</figure>\n";
  return {"treemap", "Treemap of the directories", body};
}

CHtmlSection LargestDirectoriesSection(const CDirectoryTree& tree, std::size_t count) {
  const std::vector<CDirectoryNode>& nodes = tree.nodes();
  std::vector<int> order;
  // A directory that holds nothing but sub-directories is left out, however many lines lie below
  // it: the table ranks directories by their own files.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].own.files > 0) order.push_back(static_cast<int>(i));
  // The limit must not pass the end of the list, or the partial sort would run out of range: a
  // count of 25 with 10 directories gives 10.
  const std::size_t shown = std::min(count, order.size());
  // Puts just the first `shown` entries in order, which is cheaper than sorting every directory.
  // Those after them are in no particular order until the resize drops them.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&](int a, int b) {
                      // Equal line counts fall back to the node's index. A partial sort is not
                      // stable, so without this both the order of ties and which of them make the
                      // cut could vary.
                      if (nodes[a].own.lines != nodes[b].own.lines)
                        return nodes[a].own.lines > nodes[b].own.lines;
                      return a < b;
                    });
  order.resize(shown);
  std::string body =
      "<p class=\"note\">By the lines of the directory's own files; the last "
      "column adds those of every directory below it.</p>\n" +
      TableHead(1, {"Directory", "Files", "Lines", "Code", "Comments", "Comment share",
                    "Lines with sub-directories"});
  for (int index : order) {
    const CDirectoryNode& node = nodes[index];
    // The columns come from the directory's own numbers, except the last, which takes the total.
    // The comment share is therefore a share of the directory's own lines.
    body += "<tr>" + PathCell(node.path) + NumberCell(node.own.files) + NumberCell(node.own.lines) +
            NumberCell(LinesOfCode(node.own)) + NumberCell(CommentsOf(node.own)) +
            ShareCell(CommentsOf(node.own), node.own.lines) + NumberCell(node.total.lines) +
            "</tr>\n";
  }
  body += kTableEnd;
  return {"directories", "Largest directories", body};
}

CHtmlSection LargestFilesSection(const CDirectoryTree& tree) {
  // The first two columns, file and language, sort as text. The rows keep the order in which the
  // tree gives its largest files; nothing is sorted here.
  std::string body =
      TableHead(2, {"File", "Language", "Lines", "Code", "Comments", "Empty", "Bytes"});
  for (const CLargeFile& file : tree.largestFiles()) {
    const CLineStats& s = file.stats;
    // A file without a language gets an empty cell, because LanguageName can only look up
    // languages of the run's list.
    body += "<tr>" + PathCell(file.path) + "<td>" +
            EscapeHtml(file.language == LANGUAGE_NONE ? "" : LanguageName(file.language)) +
            "</td>" + NumberCell(s.lines) + NumberCell(LinesOfCode(s)) + NumberCell(CommentsOf(s)) +
            NumberCell(s.emptyLines) + NumberCell(s.bytes) + "</tr>\n";
  }
  body += kTableEnd;
  return {"files", "Largest files", body};
}
