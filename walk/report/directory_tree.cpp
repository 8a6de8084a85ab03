// The directories of a run and their totals, for the HTML report.
#include "walk/report/directory_tree.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == platform::kPathSeparator; }

// The order of the largest files: more lines first, then earlier in the walk.
bool ComesBefore(const CLargeFile& a, const CLargeFile& b) {
  if (a.stats.lines != b.stats.lines) return a.stats.lines > b.stats.lines;
  return a.sequence < b.sequence;
}

}  // namespace

SourceLanguage CDirectoryNode::DominantLanguage() const {
  SourceLanguage dominant = LANGUAGE_NONE;
  std::int64_t most = 0;
  for (std::size_t language = 0; language < languageLines.size(); ++language) {
    if (languageLines[language] <= most) continue;
    most = languageLines[language];
    dominant = static_cast<SourceLanguage>(language);
  }
  return dominant;
}

bool PathIsBelow(const std::string& inner, const std::string& outer) {
  if (inner.size() <= outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
  return (!outer.empty() && IsSeparator(outer.back())) || IsSeparator(inner[outer.size()]);
}

std::string LastPathComponent(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && (IsSeparator(path[end - 1]))) --end;
  std::size_t start = end;
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return start == end ? path : path.substr(start, end - start);
}

void CDirectoryTree::DirectoryStarted(const std::string& path) {
  while (!ancestors_.empty() && !PathIsBelow(path, nodes_[ancestors_.back()].path))
    ancestors_.pop_back();
  CDirectoryNode node;
  node.path = path;
  node.parent = ancestors_.empty() ? -1 : ancestors_.back();
  ancestors_.push_back(static_cast<int>(nodes_.size()));
  nodes_.push_back(std::move(node));
}

void CDirectoryTree::FileCounted(const std::string& path, SourceLanguage language,
                                 const CLineStats& stats) {
  if (nodes_.empty()) DirectoryStarted(path);
  CDirectoryNode& node = nodes_[ancestors_.back()];
  ++node.own.files;
  AddStats(node.own, stats);
  if (language >= 0) {
    const auto index = static_cast<std::size_t>(language);
    if (node.languageLines.size() <= index) node.languageLines.resize(index + 1);
    node.languageLines[index] += stats.lines;
  }

  const CLargeFile file{path, language, stats, countedFiles_++};
  if (largestFileCount_ == 0) return;
  // Ordered by ComesBefore, the heap has on top the file that comes last,
  // the one a file that comes before it replaces.
  if (largestFiles_.size() == largestFileCount_) {
    if (!ComesBefore(file, largestFiles_.front())) return;
    std::pop_heap(largestFiles_.begin(), largestFiles_.end(), ComesBefore);
    largestFiles_.pop_back();
  }
  largestFiles_.push_back(file);
  std::push_heap(largestFiles_.begin(), largestFiles_.end(), ComesBefore);
}

void CDirectoryTree::Finish() {
  for (CDirectoryNode& node : nodes_) node.total = node.own;
  // A parent comes before its children, so walking backwards adds every
  // directory's whole tree into its parent.
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const CDirectoryNode& node = nodes_[i];
    if (node.parent < 0) continue;
    CDirectoryNode& parent = nodes_[node.parent];
    parent.total.files += node.total.files;
    AddStats(parent.total, node.total);
    if (parent.languageLines.size() < node.languageLines.size())
      parent.languageLines.resize(node.languageLines.size());
    for (std::size_t language = 0; language < node.languageLines.size(); ++language)
      parent.languageLines[language] += node.languageLines[language];
  }
  std::sort_heap(largestFiles_.begin(), largestFiles_.end(), ComesBefore);
}
