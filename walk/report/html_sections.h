// The sections of the HTML report of a tree: the summary by class, the
// languages, the treemap, and the largest directories and files.
#pragma once

#include <cstddef>

#include "walk/report/directory_tree.h"
#include "walk/report/html_page.h"
#include "walk/report/reporter.h"
#include "walk/report/treemap.h"

// Returns the totals by class, the files counted and those that were not.
CHtmlSection SummarySection(const CRunTotals& totals, std::int64_t failedFiles);
// Returns the bar of the languages by lines of code and their table.
CHtmlSection LanguagesSection(const CRunTotals& totals);
// Returns the treemap of the directories of the finished `tree` (drawn for
// wide screens and for narrow ones), its two colourings and their legends,
// and what was merged.
CHtmlSection TreemapSection(const CDirectoryTree& tree);
// Returns the table of the `count` directories with the most lines of
// their own files.
CHtmlSection LargestDirectoriesSection(const CDirectoryTree& tree, std::size_t count);
// Returns the table of the largest files of the finished `tree`.
CHtmlSection LargestFilesSection(const CDirectoryTree& tree);
