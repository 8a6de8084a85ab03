// Where /history reads from: the commits of a range, oldest first, each with
// the entry that the walked path names in it, and the objects that those
// entries lead to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "walk/source/source.h"

// One commit of a history.
struct CHistoryCommit {
  std::string id;         // the object id in hexadecimal (40 digits, or 64)
  std::int64_t time = 0;  // the committer's time, seconds since 1970 UTC
};

class CHistorySource {
 public:
  virtual ~CHistorySource() = default;

  // Returns the commits of the range, oldest first.
  virtual const std::vector<CHistoryCommit>& commits() const = 0;

  // Visits the entry that the walked path names in commit `index`: a
  // directory, or a file under its name. Returns false when the commit has
  // nothing there to walk (the path did not exist yet, or names a link).
  virtual bool FindRoot(std::size_t index, const CListingVisitor& visit) = 0;

  // Returns the source that lists the directories and opens the files of
  // every commit by their keys. Entries with equal keys have equal contents,
  // so what was counted once under a key need not be read again.
  virtual CSource& objects() = 0;
};
