// Tests of the directories of a run as the HTML report keeps them: parents
// found from the headings, the totals of whole trees, the largest files.
#include "walk/report/directory_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_tree_fixture.h"

namespace {

TEST(DirectoryTreeTest, ParentsComeFromTheHeadingsInWalkOrder) {
  CDirectoryTree tree(0);
  // A sibling whose name begins with another's ("src2" after "src") is no
  // child of it; a root written with its separator ("/") holds its
  // directories.
  const char* headings[] = {"/", "/src", "/src/a", "/src/a/b", "/src2", "/src2/x", "/z"};
  for (const char* heading : headings) tree.DirectoryStarted(heading);
  tree.Finish();
  std::vector<int> parents;
  for (const CDirectoryNode& node : tree.nodes()) parents.push_back(node.parent);
  EXPECT_EQ(parents, (std::vector<int>{-1, 0, 1, 2, 0, 4, 0}));
}

TEST(DirectoryTreeTest, TotalsHoldEveryDirectoryBelow) {
  CDirectoryTree tree(0);
  tree.DirectoryStarted("r");
  tree.FileCounted("r/a.c", LANGUAGE_C, FileStats(10, 2));
  tree.DirectoryStarted("r/s");
  tree.FileCounted("r/s/b.cpp", LANGUAGE_CPP, FileStats(5));
  tree.FileCounted("r/s/c.cpp", LANGUAGE_CPP, FileStats(6, 0, 1));
  tree.DirectoryStarted("r/s/t");
  tree.FileCounted("r/s/t/d.java", LANGUAGE_JAVA, FileStats(100));
  tree.DirectoryStarted("r/u");
  tree.Finish();
  const std::vector<CDirectoryNode>& nodes = tree.nodes();
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[0].own.lines, 12);
  EXPECT_EQ(nodes[0].own.files, 1);
  EXPECT_EQ(nodes[0].total.lines, 124);
  EXPECT_EQ(nodes[0].total.files, 4);
  EXPECT_EQ(nodes[0].total.commentLines, 2);
  EXPECT_EQ(nodes[1].total.lines, 112);
  EXPECT_EQ(nodes[1].own.lines, 12);
  EXPECT_EQ(nodes[3].total.lines, 0);
  // The language with the most lines below, the directory's own among them.
  EXPECT_EQ(nodes[0].DominantLanguage(), LANGUAGE_JAVA);
  EXPECT_EQ(nodes[1].DominantLanguage(), LANGUAGE_JAVA);
  EXPECT_EQ(nodes[3].DominantLanguage(), LANGUAGE_NONE);
  EXPECT_EQ(nodes[0].languageLines[LANGUAGE_CPP], 12);
}

TEST(DirectoryTreeTest, KeepsOnlyTheLargestFilesFirstOfEquals) {
  CDirectoryTree tree(3);
  tree.DirectoryStarted("r");
  const std::int64_t sizes[] = {5, 50, 7, 50, 1, 90, 50, 6};
  for (std::size_t i = 0; i < std::size(sizes); ++i)
    tree.FileCounted("r/f" + std::to_string(i) + ".c", LANGUAGE_C, FileStats(sizes[i]));
  tree.Finish();
  std::vector<std::string> kept;
  for (const CLargeFile& file : tree.largestFiles()) kept.push_back(file.path);
  EXPECT_EQ(kept, (std::vector<std::string>{"r/f5.c", "r/f1.c", "r/f3.c"}));
}

TEST(DirectoryTreeTest, LastPathComponents) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"/usr/src/linux", "linux"},
      {"linux", "linux"},
      {"/usr/src/", "src"},
      {"/", "/"},
      {"", ""},
      {"a//b", "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(LastPathComponent(c.path), c.name) << c.path;
}

}  // namespace
