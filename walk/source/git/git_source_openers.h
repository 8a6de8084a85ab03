// The git sources, for OpenGitSource and OpenGitChange to choose from.
#pragma once

#include <memory>
#include <string>

#include "walk/source/change_source.h"
#include "walk/source/source.h"

// Returns the source of the files that the index of the repository holding
// `path` tracks, or null with a usage error in `*error`.
std::unique_ptr<CSource> OpenGitIndexSource(const std::string& path, std::string* error);

// Returns the source of the tree that `revision` names in the repository
// holding `path`, or null with a usage error in `*error`.
std::unique_ptr<CSource> OpenGitTreeSource(const std::string& path, const std::string& revision,
                                           std::string* error);

// Returns the two trees of `range` ("A..B", "A...B") in the repository
// holding `path`, or null with a usage error in `*error`.
std::unique_ptr<CChangeSource> OpenGitTreeDiff(const std::string& path, const std::string& range,
                                               std::string* error);
