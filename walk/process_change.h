// The walk over a change: the files that differ between two trees, by the
// walk's own rules.
#pragma once

#include "walk/report/change_reporter.h"
#include "walk/source/change_source.h"

// Counts what changed at `path` (and below it, with OPT_SUBDIRS) between the
// two trees of `source`: for each file that the walk would count in either
// tree and whose bytes differ, the lines added and removed by class. Hands
// the events to `reporter` in walk order.
void ProcessChange(const char* path, CChangeReporter& reporter, CChangeSource& source);
