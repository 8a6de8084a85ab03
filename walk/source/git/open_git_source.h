// The sources of /git and /git:REVISION: what a git repository tracks, or
// one of its revisions, in place of the file system.
#pragma once

#include <memory>
#include <string>

#include "walk/source/source.h"

// Opens the source for the walk of `path` (an existing file or directory):
// with an empty `revision`, the files that the index of the repository
// holding `path` tracks, read from the working tree; otherwise the tree of
// `revision`, read from the object database. Returns false with the text of
// a usage error in `*error` when there is no such source.
bool OpenGitSource(const std::string& path, const std::string& revision,
                   std::unique_ptr<CSource>* source, std::string* error);
