// /git reads the index, /git:REVISION a tree of the object database.
#include "walk/source/git/open_git_source.h"

#include "walk/source/git/git_source_openers.h"

bool OpenGitSource(const std::string& path, const std::string& revision,
                   std::unique_ptr<CSource>* source, std::string* error, CGitRevision* found) {
  CGitRevision unused;
  *source = revision.empty() ? OpenGitIndexSource(path, error)
                             : OpenGitTreeSource(path, revision, error, found ? found : &unused);
  return *source != nullptr;
}
