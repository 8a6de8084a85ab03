// /git: the files that the index of a repository tracks, read from the
// working tree.
#pragma once

#include <memory>
#include <string>

#include "walk/source/source.h"

// Returns the source of the files that the index of the repository holding
// `path` tracks, or null with a usage error in `*error`.
std::unique_ptr<CSource> OpenGitIndexSource(const std::string& path, std::string* error);
