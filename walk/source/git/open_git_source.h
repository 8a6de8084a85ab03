// The sources of /git and /git:REVISION: what a git repository tracks, or
// one of its revisions, in place of the file system.
#pragma once

#include <memory>
#include <string>

#include "walk/source/change_source.h"
#include "walk/source/history_source.h"
#include "walk/source/source.h"

// What the revision of /git:REVISION named.
struct CGitRevision {
  // The commit's object id in hex; "" when the revision names a tree that
  // no commit of it stands for (a tree's own id).
  std::string commit;
  // For a "REV:PATH" revision, whose tree lies at PATH in the repository:
  // the way from the walked path to where the walked tree lies, "../" for
  // each component of the path below the top of the working tree, then
  // PATH and those components ("src" for the top, "../src/lib" for its
  // "lib"). "" for a whole commit.
  std::string treePath;
};

// Opens the source for the walk of `path` (an existing file or directory):
// with an empty `revision`, the files that the index of the repository
// holding `path` tracks, read from the working tree; otherwise the tree of
// `revision`, read from the object database, and what it names goes to
// `*found` when that is not null. Returns false with the text of a usage
// error in `*error` when there is no such source.
bool OpenGitSource(const std::string& path, const std::string& revision,
                   std::unique_ptr<CSource>* source, std::string* error,
                   CGitRevision* found = nullptr);

// Opens the history of /history: the commits of `range` (what git rev-list
// takes for one range: "A..B", "A..", or one revision; empty for HEAD)
// along first parents, read from the repository holding `path`, which
// selects the subtree; with `subdirs` the walk goes below it. Returns false
// with the text of a usage error in `*error` when there is no such history.
// Sets `*note` to a line for standard error when the history is cut short
// (a shallow repository).
bool OpenGitHistory(const std::string& path, const std::string& range, bool subdirs,
                    std::unique_ptr<CHistorySource>* history, std::string* note,
                    std::string* error);

// Returns true when the /git value `revision` is a range of two commits,
// "A..B" or "A...B": libgit2 reads every revision holding ".." as one.
inline bool IsRevisionRange(const std::string& revision) {
  return revision.find("..") != std::string::npos;
}

// Opens the two trees of the range `range` in the repository holding `path`
// (an existing file or directory), the tree of A (or of the merge base of A
// and B, for "A...B") against the tree of B. Returns false with the text of
// a usage error in `*error` when there is no such change.
bool OpenGitChange(const std::string& path, const std::string& range,
                   std::unique_ptr<CChangeSource>* change, std::string* error);
