// The walk of /history: every commit of a range counted as /git:COMMIT
// counts it, at the cost of what changed from commit to commit.
#pragma once

#include <cstddef>
#include <string>

#include "walk/report/history_reporter.h"
#include "walk/source/history_source.h"

// Counts the walked path in every commit of `history`, oldest first, and
// hands one record per commit to `reporter`, in commit order. `path` is the
// walked path as processed, `range` the range as shown. Each tree and each
// file is read once in the run; files are counted on every processor.
// Once platform::Interrupted() turns true, no record follows: the run ends
// with those already shown. Returns the number of commits shown.
std::size_t ProcessHistory(const std::string& path, const std::string& range,
                           CHistorySource& history, CHistoryReporter& reporter);
