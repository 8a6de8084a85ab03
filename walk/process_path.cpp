// The walk: a directory's own files first, with its heading and count line,
// then each sub-directory, depth-first in listing order.
#include "walk/process_path.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "engine/count_file.h"
#include "platform/platform.h"
#include "walk/report.h"
#include "walk/source_file.h"

namespace {

// The per-level working storage lives on the heap, so a tree nested as deep
// as paths allow cannot exhaust the stack.
struct WalkLevel {
  std::unique_ptr<char[]> buffer = std::make_unique<char[]>(platform::MAX_PATH);
  std::unique_ptr<platform::WIN32_FIND_DATAA> data = std::make_unique<platform::WIN32_FIND_DATAA>();
};

// Returns the listing pattern `path` + separator + `wildcard`. It is only
// ever searched, never counted, so it may be longer than a path may be.
std::string ListingPattern(const char* path, const char* wildcard) {
  std::string pattern = path;
  if (pattern.empty() || pattern.back() != platform::kPathSeparator)
    pattern += platform::kPathSeparator;
  return pattern + wildcard;
}

// Puts `path` joined with `name` into `buffer`. An entry whose path does not
// fit is reported and passed over: it is never cut into another path.
bool JoinEntryPath(char* buffer, const char* path, const char* name) {
  std::strcpy(buffer, path);
  if (platform::PathAppendA(buffer, name)) return true;
  std::string joined = ListingPattern(path, name);
  joined.resize(std::min(joined.size(), platform::MAX_PATH - 1));
  g_console.PrintError("%s: %s", joined.c_str(), "File name too long");
  return false;
}

void CountFilesOf(const char* path, bool isDirectory, CLineStats& totals, WalkLevel& level) {
  std::string pattern = isDirectory ? ListingPattern(path, "*.*") : std::string(path);
  platform::HANDLE find = platform::FindFirstFileA(pattern.c_str(), level.data.get());
  if (find == platform::INVALID_HANDLE_VALUE) return;
  g_console.Print("Processing path: %s\n\n", path);
  std::int64_t counted = 0;
  do {
    const platform::WIN32_FIND_DATAA& entry = *level.data;
    if (entry.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsSourceFile(entry.cFileName)) continue;
    if (isDirectory) {
      if (!JoinEntryPath(level.buffer.get(), path, entry.cFileName)) continue;
    } else {
      std::strcpy(level.buffer.get(), path);
    }
    CLineStats stats;
    if (!CountFile(level.buffer.get(), stats)) continue;
    ++totals.files;
    ++counted;
    if (g_console.displayLevel == DISPLAY_VERBOSE)
      PrintStats(entry.cFileName, stats);
    else
      g_console.Print(".");
    AddStats(totals, stats);
  } while (platform::FindNextFileA(find, level.data.get()));
  platform::FindClose(find);
  g_console.PrintLevel(DISPLAY_VERBOSE, "%" PRId64 " file(s) processed.", counted);
  g_console.Print("\n\n");
}

// `ancestors` holds the directories being walked, `path`'s own included, so
// a link back to one of them is not followed round in a circle.
void WalkDirectory(const char* path, CLineStats& totals,
                   std::vector<platform::FileIdentity>& ancestors) {
  WalkLevel level;
  bool isDirectory = platform::PathIsDirectoryA(path);
  CountFilesOf(path, isDirectory, totals, level);
  if (!isDirectory || !(g_console.flags & OPT_SUBDIRS)) return;

  platform::HANDLE find =
      platform::FindFirstFileA(ListingPattern(path, "*").c_str(), level.data.get());
  if (find == platform::INVALID_HANDLE_VALUE) return;
  do {
    const platform::WIN32_FIND_DATAA& entry = *level.data;
    if (!(entry.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (entry.cFileName[0] == '.') continue;
    if (!JoinEntryPath(level.buffer.get(), path, entry.cFileName)) continue;
    platform::FileIdentity id;
    if (!platform::GetFileIdentity(level.buffer.get(), &id)) continue;
    if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
    ancestors.push_back(id);
    WalkDirectory(level.buffer.get(), totals, ancestors);
    ancestors.pop_back();
  } while (platform::FindNextFileA(find, level.data.get()));
  platform::FindClose(find);
}

}  // namespace

void ProcessPath(const char* path, CLineStats& totals) {
  std::vector<platform::FileIdentity> ancestors;
  platform::FileIdentity id;
  if (platform::GetFileIdentity(path, &id)) ancestors.push_back(id);
  WalkDirectory(path, totals, ancestors);
}
