// The tree totals cache over a source held in memory: what it lists and
// hands out, and when a tree's place changes its totals.
#include "walk/tree_totals_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

CEntryKey Key(std::uint64_t id) {
  CEntryKey key;
  key.words[0] = id;
  return key;
}

// Trees and files found by their keys alone, as in a git object database;
// it counts the listings asked of it.
class CMemorySource : public CSource {
 public:
  struct Entry {
    std::string name;
    bool isDirectory;
    std::uint64_t id;
  };
  std::map<std::uint64_t, std::vector<Entry>> trees;
  std::map<std::uint64_t, int> listings;

  bool FindRoot(const char*, const CListingVisitor&) override { return false; }
  bool ListDirectory(const char*, const CEntryKey& key, const CListingVisitor& visit) override {
    ++listings[key.words[0]];
    for (const Entry& entry : trees[key.words[0]])
      visit(CSourceEntry{entry.name.c_str(), entry.isDirectory, false, nullptr, Key(entry.id)});
    return true;
  }
  bool IdentifyDirectory(const char*, const CEntryKey&,
                         std::optional<platform::FileIdentity>*) override {
    return true;
  }
  std::unique_ptr<CByteStream> OpenFile(const std::string&, const CEntryKey&, CReadError*,
                                        bool*) override {
    return nullptr;
  }
};

// Counts each file handed out as having as many lines as its id, and notes
// the paths it was handed out at and the entries reported.
class CRecordingEvents : public CTreePlanEvents {
 public:
  void CountFile(CCountedFile* file, const std::string& path, const std::string&,
                 const CEntryKey& key) override {
    file->counted = true;
    file->stats.lines = static_cast<std::int64_t>(key.words[0]);
    handedOut.push_back(path);
  }
  void EntryFailed(const std::string& path, const std::string& message) override {
    failed.push_back(path + ": " + message);
  }
  std::vector<std::string> handedOut;
  std::vector<std::string> failed;
};

// Plans and sums the directory `id` at `path`.
CRunTotals TotalsOf(CTreeTotalsCache& cache, const std::string& path, std::uint64_t id,
                    CRecordingEvents& events) {
  CTreePlan plan = cache.Plan(path, CSourceEntry{"", true, false, nullptr, Key(id)}, events);
  CRunTotals totals;
  cache.Sum(plan, &totals);
  return totals;
}

// Two commits' trees, 1 and 2, that share the sub-tree 10 and differ in one
// file; file 100 stands in tree 10 twice, as a C file and as a header.
CMemorySource TwoCommits() {
  CMemorySource source;
  source.trees[1] = {{"a.c", false, 7}, {"sub", true, 10}, {"readme", false, 8}};
  source.trees[2] = {{"a.c", false, 9}, {"sub", true, 10}, {".git", true, 11}};
  source.trees[10] = {{"x.c", false, 100}, {"x.h", false, 100}, {"y.c", false, 100}};
  source.trees[11] = {{"z.c", false, 5}};
  return source;
}

TEST(TreeTotalsCache, ListsEachTreeAndHandsOutEachFileOnce) {
  CMemorySource source = TwoCommits();
  const CExcludeList none;
  CTreeTotalsCache cache(source, none, true);
  CRecordingEvents events;
  CRunTotals first = TotalsOf(cache, "/r", 1, events);
  CRunTotals second = TotalsOf(cache, "/r", 2, events);
  CRunTotals again = TotalsOf(cache, "/r", 1, events);
  // Tree 10 is listed for the first commit alone; the dot directory never.
  EXPECT_EQ(source.listings, (std::map<std::uint64_t, int>{{1, 1}, {2, 1}, {10, 1}}));
  // One blob in two languages is two files to count, one blob twice in a
  // language one.
  const std::string sub = JoinWithSeparator("/r", "sub");
  EXPECT_EQ(events.handedOut,
            (std::vector<std::string>{
                JoinWithSeparator("/r", "a.c"), JoinWithSeparator(sub.c_str(), "x.c"),
                JoinWithSeparator(sub.c_str(), "x.h"), JoinWithSeparator("/r", "a.c")}));
  EXPECT_EQ(first.summary.files, 4);
  EXPECT_EQ(first.summary.lines, 7 + 300);
  EXPECT_EQ(first.languages[LANGUAGE_C].files, 3);
  EXPECT_EQ(first.languages[LANGUAGE_C_HEADER].lines, 100);
  EXPECT_EQ(second.summary.lines, 9 + 300);
  EXPECT_EQ(again.summary, first.summary);
}

TEST(TreeTotalsCache, PatternsOfWholePathsKeyTreesByTheirPlace) {
  struct Case {
    const char* pattern;
    int listingsOfShared;  // how often tree 10 is listed, at a/sub and at b/sub
    std::int64_t files;    // counted in both places
  };
  const Case kCases[] = {
      {"x.h", 1, 4},         // a name anywhere: one listing serves both places
      {"/a/sub/x.h", 2, 5},  // one place only: each place its own listing
      {"sub/", 0, 0},        // a directory by name: never entered
      {"b/sub/*.c", 2, 4},   // whole paths again
  };
  for (const Case& c : kCases) {
    CMemorySource source;
    source.trees[1] = {{"a", true, 2}, {"b", true, 3}};
    source.trees[2] = {{"sub", true, 10}};
    source.trees[3] = {{"sub", true, 10}};
    source.trees[10] = {{"x.c", false, 1}, {"x.h", false, 2}, {"y.c", false, 3}};
    CExcludeList patterns;
    PatternError error;
    ASSERT_TRUE(patterns.Add(c.pattern, &error));
    CTreeTotalsCache cache(source, patterns, true);
    CRecordingEvents events;
    EXPECT_EQ(TotalsOf(cache, "/r", 1, events).summary.files, c.files) << c.pattern;
    EXPECT_EQ(source.listings[10], c.listingsOfShared) << c.pattern;
  }
}

TEST(TreeTotalsCache, ATreeIsTakenAgainOnlyWhereItsPathsFit) {
  CMemorySource source;
  source.trees[10] = {{"file.c", false, 1}};
  const CExcludeList none;
  CTreeTotalsCache cache(source, none, true);
  CRecordingEvents events;
  // "/" + name + "/file.c" fits in MAX_PATH exactly at the short root,
  // and by one byte too many at the long one.
  const std::string shortRoot(platform::MAX_PATH - 1 - std::strlen("/file.c"), 'r');
  const std::string longRoot = shortRoot + "r";
  EXPECT_EQ(TotalsOf(cache, shortRoot, 10, events).summary.files, 1);
  EXPECT_EQ(TotalsOf(cache, longRoot, 10, events).summary.files, 0);
  EXPECT_EQ(TotalsOf(cache, longRoot, 10, events).summary.files, 0);
  EXPECT_EQ(TotalsOf(cache, shortRoot, 10, events).summary.files, 1);
  // Listed once where it fits and once at the length where it does not;
  // the entry that did not fit is reported once, its path cut where the
  // walk cuts it.
  EXPECT_EQ(source.listings[10], 2);
  ASSERT_EQ(events.failed.size(), 1u);
  EXPECT_EQ(events.failed[0],
            JoinWithSeparator(longRoot.c_str(), "file.c").substr(0, platform::MAX_PATH - 1) +
                ": File name too long");
}

}  // namespace
