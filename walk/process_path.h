// The walk over a file, a directory or a directory tree.
#pragma once

#include "walk/report/reporter.h"
#include "walk/source/source.h"

// Counts every source file at `path` (and below it, with OPT_SUBDIRS),
// handing the events of the run to `reporter` in walk order. Listings and
// files come from `source`.
void ProcessPath(const char* path, CReporter& reporter, CSource& source = FileSystemSource());
