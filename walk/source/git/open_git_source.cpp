// /git reads the index, /git:REVISION a tree of the object database, and
// /git:A..B two trees of it.
#include "walk/source/git/open_git_source.h"

#include "walk/source/git/git_source_openers.h"

bool OpenGitSource(const std::string& path, const std::string& revision,
                   std::unique_ptr<CSource>* source, std::string* error) {
  *source =
      revision.empty() ? OpenGitIndexSource(path, error) : OpenGitTreeSource(path, revision, error);
  return *source != nullptr;
}

bool OpenGitChange(const std::string& path, const std::string& range,
                   std::unique_ptr<CChangeSource>* change, std::string* error) {
  *change = OpenGitTreeDiff(path, range, error);
  return *change != nullptr;
}
