// Tests of the HTML report's page: its size for a kernel-sized tree, and
// what its sections say.
#include "walk/report/html_sections.h"

#include <gtest/gtest.h>

#include <string>

#include "report_tree_fixture.h"
#include "walk/report/html_page.h"

namespace {

// Counts the places where `part` begins in `text`. The search resumes one byte after each match,
// so overlapping matches count too: "aa" is found twice in "aaa".
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Builds the whole page from its five sections. The title is the path of the first directory fed
// to the tree; a tree with no directories takes "/empty", since nodes()[0] would not exist.
std::string BuildPage(const CDirectoryTree& tree, const CRunTotals& totals) {
  return BuildHtmlPage(
      tree.nodes().empty() ? "/empty" : tree.nodes()[0].path,
      {"quorrel /src/linux /s /format:html", "2026-01-01 00:00:00 UTC"},
      {SummarySection(totals, tree.failedFiles()), LanguagesSection(totals), TreemapSection(tree),
       LargestDirectoriesSection(tree, 25), LargestFilesSection(tree)});
}

TEST(HtmlSectionsTest, KernelSizedTreeStaysUnderTwoMegabytes) {
  // 5,000 directories and 60,000 files, as a Linux kernel has.
  CDirectoryTree tree(25);
  // 5,000 directories with 12 files each make the 60,000 files; each directory has up to 6
  // children.
  FeedKernelShapedTree(tree, 5000, 6, 12);
  CRunTotals totals;
  totals.summary = tree.nodes()[0].total;
  const std::string page = BuildPage(tree, totals);
  EXPECT_LE(page.size(), 2u * 1024 * 1024);
  const std::size_t tiles = CountOf(page, "<rect x=\"");
  EXPECT_GT(tiles, 1000u);
  // The limit is the sum of both treemaps' tile limits, because the page holds a wide and a narrow
  // drawing of the same tree.
  EXPECT_LE(CountOf(page, " data-path=\""), kWideTreemap.maxTiles + kNarrowTreemap.maxTiles);
  EXPECT_NE(page.find(" smaller directories are merged into the rectangles of their parents"),
            std::string::npos);
  // 25 rows of largest directories and 25 of largest files; the tree was told to keep 25 files.
  EXPECT_EQ(CountOf(page, "<tr><td class=\"path\">"), 50u);
}

TEST(HtmlSectionsTest, SectionsSayTheNumbers) {
  CDirectoryTree tree(25);
  tree.DirectoryStarted("/r");
  tree.FileCounted("/r/a.c", LANGUAGE_C, FileStats(30, 10));
  tree.DirectoryStarted("/r/s");
  tree.FileCounted("/r/s/b.java", LANGUAGE_JAVA, FileStats(90, 0, 10));
  // A failed file raises only the count of failures: the summary still says 2 files counted.
  tree.FileFailed();
  tree.Finish();
  CRunTotals totals;
  totals.summary = tree.nodes()[0].total;
  totals.languages.resize(LANGUAGE_COUNT);
  // Each directory holds files of one language, so a node's own counts can stand in for that
  // language's totals.
  totals.languages[LANGUAGE_C] = tree.nodes()[0].own;
  totals.languages[LANGUAGE_JAVA] = tree.nodes()[1].own;

  const std::string summary = SummarySection(totals, tree.failedFiles()).body;
  EXPECT_NE(summary.find("2 files counted"), std::string::npos) << summary;
  EXPECT_NE(summary.find("1 file or entry could not be counted"), std::string::npos);
  // 30 + 90 lines of code make 120; with 10 comment lines and 10 empty ones the total is 140.
  EXPECT_NE(summary.find("<tr><td>Code</td><td data-v=\"120\">120</td>"), std::string::npos);
  EXPECT_NE(summary.find("Total</th><td data-v=\"140\">140</td>"), std::string::npos);

  // Most lines of code first: Java, then C.
  const std::string languages = LanguagesSection(totals).body;
  EXPECT_LT(languages.find("<td><span class=\"swatch s5\"></span>Java</td>"),
            languages.find("<td><span class=\"swatch s0\"></span>C</td>"))
      << languages;
  // The share is of code lines alone: 90 of 120 is 75.0 %.
  EXPECT_NE(languages.find("Java: 90 lines of code (75.0 %)"), std::string::npos);

  // By the lines of their own files: /r/s (100) before /r (40).
  const std::string directories = LargestDirectoriesSection(tree, 25).body;
  // The closing tag is part of the search, so "/r" is not found inside the cell of "/r/s".
  EXPECT_LT(directories.find(">/r/s</td>"), directories.find(">/r</td>"));
  const std::string files = LargestFilesSection(tree).body;
  EXPECT_LT(files.find(">/r/s/b.java</td>"), files.find(">/r/a.c</td>"));
}

TEST(HtmlSectionsTest, AnEmptyRunStillMakesAPage) {
  CDirectoryTree tree(25);
  tree.DirectoryStarted("/r");
  tree.Finish();
  const std::string page = BuildPage(tree, CRunTotals());
  EXPECT_NE(page.find("No line was counted: nothing to draw."), std::string::npos);
  EXPECT_NE(page.find("No file was counted."), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
