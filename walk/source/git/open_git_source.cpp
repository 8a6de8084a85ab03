// /git reads the index, /git:REVISION a tree of the object database.
#include "walk/source/git/open_git_source.h"

#include "walk/source/git/git_index_source.h"
#include "walk/source/git/git_tree_source.h"

bool OpenGitSource(const std::string& path, const std::string& revision,
                   std::unique_ptr<CSource>* source, std::string* error) {
  *source =
      revision.empty() ? OpenGitIndexSource(path, error) : OpenGitTreeSource(path, revision, error);
  return *source != nullptr;
}
