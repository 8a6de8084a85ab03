// The walk over a file, a directory or a directory tree.
#pragma once

#include "engine/line_stats.h"

// Counts every source file at `path` (and below it, with OPT_SUBDIRS) into
// `totals`, printing the progress output of the walk.
void ProcessPath(const char* path, CLineStats& totals);
