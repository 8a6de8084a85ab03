// Where a change comes from: two trees of one repository, listed side by
// side, and what they hold for each path that differs between them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "walk/source/source.h"

// What one tree holds at a path: nothing, a file or a directory, and the
// key the source finds it by.
struct CTreeSide {
  bool present = false;
  bool isDirectory = false;
  CEntryKey key;
};

// A name whose entry differs between the two trees (the tree before the
// change and the tree after it). Entries that are equal on both sides, a
// sub-tree with the same object id included, are never listed.
struct CChangeEntry {
  const char* name = "";  // valid while the entry is being visited
  CTreeSide before;
  CTreeSide after;
  // Set for an entry that the source cannot make sense of, as in
  // CSourceEntry; without a name it stands for the listed directory.
  const char* error = nullptr;
};

using CChangeVisitor = std::function<void(const CChangeEntry&)>;

// The lines one file's change removed and added, by their numbers (from 0)
// in the file before and in the file after.
struct CLineDiff {
  bool binary = false;  // the line diff took the file as binary: no lines
  std::vector<std::size_t> removed;
  std::vector<std::size_t> added;
};

// Reads files of either tree and diffs them; one per thread.
class CChangeReader {
 public:
  virtual ~CChangeReader() = default;
  // Reads the whole file `key` into `*bytes`; false with the reason in
  // `*error` when it cannot be read.
  virtual bool Read(const CEntryKey& key, std::string* bytes, std::string* error) = 0;
  // Diffs the lines of `before` against those of `after` into `*diff`;
  // false with the reason in `*error` when the diff fails.
  virtual bool DiffLines(std::string_view before, std::string_view after, CLineDiff* diff,
                         std::string* error) = 0;
};

// The two trees of a change.
class CChangeSource {
 public:
  virtual ~CChangeSource() = default;

  // The range as given ("v1..v2", "main...topic").
  virtual const std::string& range() const = 0;
  // Visits the entry at `path` where the walk starts, with what each tree
  // holds there, under its name as listed (empty for a directory). Returns
  // false when neither tree holds anything to walk there.
  virtual bool FindRoot(const char* path, const CChangeVisitor& visit) = 0;
  // Visits the entries that differ between the directories `before` and
  // `after` (a side that is no directory counts as an empty one), in the
  // order of the platform's listings.
  virtual void ListDirectories(const CTreeSide& before, const CTreeSide& after,
                               const CChangeVisitor& visit) = 0;
  // Returns a reader for one thread.
  virtual std::unique_ptr<CChangeReader> NewReader() = 0;
};
