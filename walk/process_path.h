// The walk over a file, a directory or a directory tree.
#pragma once

#include "engine/line_stats.h"
#include "walk/source.h"

// Counts every source file at `path` (and below it, with OPT_SUBDIRS) into
// `totals`, printing the progress output of the walk. Listings and files
// come from `source`.
void ProcessPath(const char* path, CLineStats& totals, CSource& source = FileSystemSource());
