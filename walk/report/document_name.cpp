// Names for documents: the system's encoding to UTF-8, and what cannot be.
#include "walk/report/document_name.h"

#include "platform/platform.h"
#include "util/utf8.h"

CDocumentName MakeDocumentName(const std::string& bytes) {
  CDocumentName name;
  name.text = platform::NameToUtf8(bytes);
  if (!IsValidUtf8(name.text)) {
    name.text = ReplaceInvalidUtf8(name.text);
    name.replaced = true;
  }
  return name;
}

namespace {

bool IsSeparator(char c) {
  return c == platform::kPathSeparator || (platform::kBackslashSeparates && c == '/');
}

}  // namespace

std::string DocumentPath(const std::string& path, const CDocumentRoot& root) {
  if (root.path.empty() || path.compare(0, root.path.size(), root.path) != 0) return path;
  std::string shown = root.typed.empty() ? "." : root.typed;
  std::string rest = path.substr(root.path.size());
  if (rest.empty()) return shown;
  // One separator between them, whichever of the two ends or begins with one
  // (a root such as "/" ends with it).
  const bool restSeparated = IsSeparator(rest.front());
  const bool shownSeparated = IsSeparator(shown.back());
  if (restSeparated && shownSeparated)
    rest.erase(0, 1);
  else if (!restSeparated && !shownSeparated)
    shown += platform::kPathSeparator;
  return shown + rest;
}
