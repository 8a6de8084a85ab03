// The statistics block of one file or of the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/languages.h"
#include "engine/line_stats.h"

// Writes the statistics block of `stats`, headed by `name`.
void PrintStats(const char* name, const CLineStats& stats);

// Builds the text that PrintStats writes.
std::string FormatStats(const char* name, const CLineStats& stats);

// Builds the table of the languages with files: their number of files and
// the line counts of the statistics block, one row each, in the order of
// `names`. `languages` is indexed by SourceLanguage, as `names` is.
std::string FormatLanguageTable(const std::vector<CLineStats>& languages,
                                const CLanguageList& names);

// Returns the number of characters of `value` in decimal, plus one.
int CountWidth(std::int64_t value);

// Returns `value` right-aligned in a field of `width` characters.
std::string FormatCount(std::int64_t value, int width);

// Returns `value` as a size text with a unit.
std::string FormatSize(std::int64_t value);
