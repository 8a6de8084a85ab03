// /git reads the index, /git:REVISION a tree of the object database, and
// /git:A..B two trees of it.
#include "walk/source/git/open_git_source.h"

#include "walk/source/git/git_index_source.h"
#include "walk/source/git/git_tree_source.h"

bool OpenGitSource(const std::string& path, const std::string& revision,
                   std::unique_ptr<CSource>* source, std::string* error, CGitRevision* found) {
  CGitRevision unused;
  *source = revision.empty() ? OpenGitIndexSource(path, error)
                             : OpenGitTreeSource(path, revision, error, found ? found : &unused);
  return *source != nullptr;
}

bool OpenGitChange(const std::string& path, const std::string& range,
                   std::unique_ptr<CChangeSource>* change, std::string* error) {
  *change = OpenGitTreeDiff(path, range, error);
  return *change != nullptr;
}
