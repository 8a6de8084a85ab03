// The totals of trees whose entries are found again by their keys (git
// trees): each sub-tree is listed, and each file counted, once in a run,
// however many commits hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/languages.h"
#include "engine/line_stats.h"
#include "walk/exclude/exclude_list.h"
#include "walk/report/reporter.h"
#include "walk/source/source.h"

// A file's contents in one language, counted once for every tree that holds
// it. The counting rules follow the language, so a blob under two
// extensions is two files.
struct CCountedFile {
  SourceLanguage language = LANGUAGE_NONE;
  bool counted = false;  // false: it could not be read, and counts as nothing
  CLineStats stats;
};

// A directory, listed once: its walked files and sub-directories until its
// totals are summed, then only the totals.
struct CTreeNode;

// What the walk of a directory or file ends in: a node, a file, or nothing.
struct CTreePlan {
  CTreeNode* tree = nullptr;
  CCountedFile* file = nullptr;
};

// Receives what the planning of a tree finds: the files to count (each once
// in the run) and the entries that are reported instead of counted.
class CTreePlanEvents {
 public:
  virtual ~CTreePlanEvents() = default;
  // `file` is to be counted: read from `path` (found by `key`, listed as
  // `name`), in `file->language`. Its result is stored with FileCounted.
  virtual void CountFile(CCountedFile* file, const std::string& path, const std::string& name,
                         const CEntryKey& key) = 0;
  // The entry at `path` is reported with `message` and not counted.
  virtual void EntryFailed(const std::string& path, const std::string& message) = 0;
};

// Applies the walk's rules (the extensions counted, /noheader, directories
// beginning with a dot, /exclude, /subdirs, paths that do not fit) to the
// trees of a source whose keys name contents, remembering every tree and
// file it has seen.
//
// Planning a tree lists only the directories that no earlier plan listed
// under the same key, and hands out only the files that no earlier plan
// handed out; summing waits until every file handed out has its result.
// Plan and Sum may run on different threads as long as the plans are made
// on one thread, and each Sum begins after every file its plan handed out
// has been stored and after its plan was made (the walk's pipeline orders
// them so).
//
// The key of a directory holds whatever can change its totals:
// - its object: equal contents list equal entries;
// - its path from the root of the walk, when an /exclude pattern holds a
//   "/" (then it is matched against whole paths, and one tree at two paths
//   may lose different entries); patterns of names alone judge every entry
//   by its name, wherever the tree lies;
// - the length of its path on disk, only when some entry below it did not
//   fit in a path there (such entries are reported, not counted); a tree
//   whose every path fitted is taken again wherever its longest path still
//   fits.
// The run's own settings (/subdirs, /noheader, /type, the patterns) are the
// same for every commit, so they stay out of the key.
class CTreeTotalsCache {
 public:
  CTreeTotalsCache(CSource& source, const CExcludeList& excludes, bool subdirs);
  ~CTreeTotalsCache();
  CTreeTotalsCache(const CTreeTotalsCache&) = delete;
  CTreeTotalsCache& operator=(const CTreeTotalsCache&) = delete;

  // Plans the walk of `root` at `path`, the walked path as processed: a
  // directory, or a file listed under its name.
  CTreePlan Plan(const std::string& path, const CSourceEntry& root, CTreePlanEvents& events);

  // Adds the totals of `plan` into `totals`: each file counted once more
  // in `files`.
  void Sum(const CTreePlan& plan, CRunTotals* totals);

  // Returns the number of distinct files handed out so far.
  std::size_t filesHandedOut() const { return files_.size(); }

 private:
  struct CFileKey {
    CEntryKey object;
    SourceLanguage language;
    bool operator==(const CFileKey& other) const;
  };
  struct CFileKeyHash {
    std::size_t operator()(const CFileKey& key) const;
  };
  struct CTreeKey {
    CEntryKey object;
    std::string path;        // from the root of the walk, where patterns read it
    std::size_t pathLength;  // 0 where the tree fits wherever it is taken
    bool operator==(const CTreeKey& other) const;
  };
  struct CTreeKeyHash {
    std::size_t operator()(const CTreeKey& key) const;
  };

  CTreeNode* PlanDirectory(const std::string& path, const CEntryKey& key, CTreePlanEvents& events);
  CTreeNode* ListDirectory(const std::string& path, const CEntryKey& key, CTreePlanEvents& events);
  // Returns the file of `key` in `language`, handing it out to be counted
  // when it is new; `join` makes the path it is read from.
  template <typename Join>
  CCountedFile* FileOf(const CEntryKey& key, SourceLanguage language, const char* name,
                       const Join& join, CTreePlanEvents& events);
  void SumNode(CTreeNode* node);

  CSource& source_;
  CExcludeCursor excludes_;
  const bool subdirs_;
  const bool pathPatterns_;   // some pattern is matched against whole paths
  std::string relativePath_;  // of the directory being planned, while patterns read it
  std::deque<std::unique_ptr<CTreeNode>> nodes_;
  std::deque<CCountedFile> files_;
  std::unordered_map<CTreeKey, CTreeNode*, CTreeKeyHash> trees_;
  std::unordered_map<CFileKey, CCountedFile*, CFileKeyHash> fileIndex_;
};
