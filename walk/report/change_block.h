// The change block: the lines a change added and removed in each class, in
// the column style of the statistics block.
#pragma once

#include <string>

#include "walk/report/change_reporter.h"

// Builds the block of `counts` headed by `heading`, one "+added -removed"
// pair per class; with `files`, followed by the files added, removed and
// modified.
std::string FormatChangeBlock(const std::string& heading, const CChangeCounts& counts, bool files);
