// The walk over a file, a directory or a directory tree.
#pragma once

#include <string>
#include <vector>

#include "walk/report/reporter.h"
#include "walk/source/source.h"

// One path of a run.
struct CWalkRoot {
  std::string path;   // as processed: what is walked, and what headings show
  std::string typed;  // as given on the command line, for the documents
  CSource* source;    // where its listings and files come from
};

// Counts every source file at each path of `roots` (and below them, with
// OPT_SUBDIRS), one after the other in their order, as one run: one
// RunStarted and one RunFinished with the totals of all. A directory is
// walked once in the run, through the first path that reaches it, and so is
// a file given as a path. `roots` is not empty.
void ProcessPaths(const std::vector<CWalkRoot>& roots, CReporter& reporter);

// Counts every source file at `path` (and below it, with OPT_SUBDIRS),
// handing the events of the run to `reporter` in walk order. Listings and
// files come from `source`.
void ProcessPath(const char* path, CReporter& reporter, CSource& source = FileSystemSource());
