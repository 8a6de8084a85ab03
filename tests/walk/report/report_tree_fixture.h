// Trees of directories for the tests of the HTML report, fed to a
// CDirectoryTree as the walk would feed them.
#pragma once

#include <string>
#include <vector>

#include "walk/report/directory_tree.h"

// One file's lines, given by class.
inline CLineStats FileStats(std::int64_t code, std::int64_t comments = 0, std::int64_t empty = 0) {
  CLineStats s;
  s.codeLines = code;
  s.commentLines = comments;
  s.emptyLines = empty;
  s.lines = code + comments + empty;
  s.bytes = s.characters = s.lines * 20;
  return s;
}

// Feeds a tree shaped like a large kernel's: `directories` directories
// under "/src/linux", `fanOut` sub-directories each, and
// `filesPerDirectory` files of uneven sizes in each, their paths as long as
// a kernel's; returns the tree, finished.
inline void FeedKernelShapedTree(CDirectoryTree& tree, int directories, int fanOut,
                                 int filesPerDirectory) {
  // Directory i's parent is (i - 1) / fanOut, so the walk order is a
  // depth-first walk of that numbering.
  std::vector<std::vector<int>> children(directories);
  for (int i = 1; i < directories; ++i) children[(i - 1) / fanOut].push_back(i);
  std::vector<std::string> paths(directories);
  paths[0] = "/src/linux";
  std::vector<int> stack = {0};
  std::uint32_t seed = 12345;
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    tree.DirectoryStarted(paths[index]);
    for (int f = 0; f < filesPerDirectory; ++f) {
      seed = seed * 1103515245u + 12345u;
      const std::int64_t lines = 1 + (seed >> 8) % ((f % 7 == 0) ? 5000 : 400);
      tree.FileCounted(paths[index] + "/driver_file_number_" + std::to_string(f) + ".c",
                       f % 3 == 0 ? LANGUAGE_C_HEADER : LANGUAGE_C,
                       FileStats(lines * 7 / 10, lines / 5, lines - lines * 7 / 10 - lines / 5));
    }
    for (auto it = children[index].rbegin(); it != children[index].rend(); ++it) {
      paths[*it] = paths[index] + "/subsystem_" + std::to_string(*it);
      stack.push_back(*it);
    }
  }
  tree.Finish();
}
