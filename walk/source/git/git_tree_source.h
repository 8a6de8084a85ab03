// /git:REVISION: the tree of a revision, read from the object database.
#pragma once

#include <memory>
#include <string>

#include "walk/source/source.h"

// Returns the source of the tree that `revision` names in the repository
// holding `path`, or null with a usage error in `*error`.
std::unique_ptr<CSource> OpenGitTreeSource(const std::string& path, const std::string& revision,
                                           std::string* error);
