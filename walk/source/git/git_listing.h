// A listing that a git source builds in memory and hands to the walk in the
// order of the platform's listings.
#pragma once

#include <git2.h>

#include <cstring>
#include <string>
#include <vector>

#include "walk/source/source.h"

class CGitListing {
 public:
  // Adds an entry named by the `length` bytes at `name`.
  void Add(const char* name, std::size_t length, bool isDirectory, const CEntryKey& key);
  // Adds an entry that the walk reports with `error` instead of walking it.
  void AddError(const char* name, std::size_t length, const char* error);
  // Visits every entry added, sorted as the platform lists names.
  void Visit(const CListingVisitor& visit);

 private:
  struct Item {
    std::size_t nameOffset;  // into names_, NUL-terminated there
    bool isDirectory;
    const char* error;
    CEntryKey key;
  };
  std::string names_;
  std::vector<Item> items_;
};

// Returns true for a name that cannot stand in a path of its own: empty,
// ".", "..", or holding a "/". It would name another place, or none.
bool IsBadEntryName(const char* name, std::size_t length);

// Stores the 20 bytes of a git object id in a key, and takes them out again.
CEntryKey KeyOfObject(const unsigned char* id, std::size_t size);
void ObjectOfKey(const CEntryKey& key, unsigned char* id, std::size_t size);

// How the walk takes a tree entry, by the type bits of its mode as git
// reads them (whatever the permission bits say): a sub-tree as a directory
// and a regular file as a file, each with its object, and anything else but
// a symbolic link (a submodule, or a type git does not know) as an empty
// directory (an empty key), as git archive writes it. Returns false for a
// symbolic link, which is not followed.
bool WalkedAs(const git_tree_entry* entry, bool* isDirectory, CEntryKey* key);

// The message of a tree entry whose name cannot stand in a path.
inline constexpr const char* kBadName = "invalid name in the git tree, not followed";

// Hands each entry of `tree`, in the tree's order, to `take` (name, length,
// isDirectory, key, error) as the walk is to take it: an entry with a bad
// name carries kBadName; links are left out.
template <typename Take>
void TakeTreeEntries(const git_tree* tree, const Take& take) {
  const std::size_t count = git_tree_entrycount(tree);
  for (std::size_t i = 0; i < count; ++i) {
    const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
    const char* name = git_tree_entry_name(entry);
    const std::size_t length = std::strlen(name);
    if (IsBadEntryName(name, length)) {
      take(name, length, false, CEntryKey(), kBadName);
      continue;
    }
    bool isDirectory;
    CEntryKey key;
    if (WalkedAs(entry, &isDirectory, &key)) take(name, length, isDirectory, key, nullptr);
  }
}

// Visits each entry of `tree` in the tree's order, as TakeTreeEntries takes
// them.
void VisitTreeEntries(const git_tree* tree, const CListingVisitor& visit);
