// The two git sources, for OpenGitSource to choose from.
#pragma once

#include <memory>
#include <string>

#include "walk/source/git/open_git_source.h"
#include "walk/source/source.h"

// Returns the source of the files that the index of the repository holding
// `path` tracks, or null with a usage error in `*error`.
std::unique_ptr<CSource> OpenGitIndexSource(const std::string& path, std::string* error);

// Returns the source of the tree that `revision` names in the repository
// holding `path`, with what it names in `*found`, or null with a usage error
// in `*error`.
std::unique_ptr<CSource> OpenGitTreeSource(const std::string& path, const std::string& revision,
                                           std::string* error, CGitRevision* found);
