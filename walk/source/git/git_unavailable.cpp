// /git in a build without libgit2: there is no repository to read.
#include "walk/source/git/open_git_source.h"

// Fails whatever the path or revision, even an empty one, and leaves the source and the found
// revision untouched, so callers must test the result first.
bool OpenGitSource(const std::string&, const std::string&, std::unique_ptr<CSource>*,
                   std::string* error, CGitRevision*) {
  *error = "/git is not available: this quorrel was built without libgit2";
  return false;
}

// Only `*error` is written; `*history` and `*note` keep what the caller had in them.
bool OpenGitHistory(const std::string&, const std::string&, bool, std::unique_ptr<CHistorySource>*,
                    std::string*, std::string* error) {
  *error = "/history is not available: this quorrel was built without libgit2";
  return false;
}

bool OpenGitChange(const std::string&, const std::string&, std::unique_ptr<CChangeSource>*,
                   std::string* error) {
  *error = "/git is not available: this quorrel was built without libgit2";
  return false;
}
