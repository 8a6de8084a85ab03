// /git:REVISION and /git:A..B: the tree of a revision, and the two trees of
// a change, read from the object database.
#pragma once

#include <memory>
#include <string>

#include "walk/source/change_source.h"
#include "walk/source/git/open_git_source.h"
#include "walk/source/source.h"

// Returns the source of the tree that `revision` names in the repository
// holding `path`, with what it names in `*found`, or null with a usage error
// in `*error`.
std::unique_ptr<CSource> OpenGitTreeSource(const std::string& path, const std::string& revision,
                                           std::string* error, CGitRevision* found);

// Returns the two trees of `range` ("A..B", "A...B") in the repository
// holding `path`, or null with a usage error in `*error`.
std::unique_ptr<CChangeSource> OpenGitTreeDiff(const std::string& path, const std::string& range,
                                               std::string* error);
