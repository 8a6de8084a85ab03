// A listing that a git source builds in memory and hands to the walk in the
// order of the platform's listings.
#include "walk/source/git/git_listing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

void CGitListing::Add(const char* name, std::size_t length, bool isDirectory,
                      const CEntryKey& key) {
  items_.push_back({names_.size(), isDirectory, nullptr, key});
  names_.append(name, length);
  names_.push_back('\0');
}

void CGitListing::AddError(const char* name, std::size_t length, const char* error) {
  Add(name, length, false, {});
  items_.back().error = error;
}

void CGitListing::Visit(const CListingVisitor& visit) {
  const char* names = names_.data();
  std::sort(items_.begin(), items_.end(), [names](const Item& a, const Item& b) {
    return platform::ListingNameLess(names + a.nameOffset, names + b.nameOffset);
  });
  CSourceEntry entry;
  for (const Item& item : items_) {
    entry.name = names + item.nameOffset;
    entry.isDirectory = item.isDirectory;
    entry.error = item.error;
    entry.key = item.key;
    visit(entry);
  }
}

bool IsBadEntryName(const char* name, std::size_t length) {
  return length == 0 || (length == 1 && name[0] == '.') ||
         (length == 2 && name[0] == '.' && name[1] == '.') ||
         std::memchr(name, '/', length) != nullptr;
}

CEntryKey KeyOfObject(const unsigned char* id, std::size_t size) {
  CEntryKey key;
  std::memcpy(key.words, id, std::min(size, sizeof key.words));
  return key;
}

void ObjectOfKey(const CEntryKey& key, unsigned char* id, std::size_t size) {
  std::memcpy(id, key.words, std::min(size, sizeof key.words));
}

bool WalkedAs(const git_tree_entry* entry, bool* isDirectory, CEntryKey* key) {
  const git_oid* id = git_tree_entry_id(entry);
  // By the type bits of the raw mode, as git reads them: libgit2's
  // normalized mode takes any mode with an execute bit for a file, so
  // "120755" would be read as one.
  constexpr std::uint32_t kTypeBits = 0170000;
  switch (static_cast<std::uint32_t>(git_tree_entry_filemode_raw(entry)) & kTypeBits) {
    case GIT_FILEMODE_TREE:
      *isDirectory = true;
      *key = KeyOfObject(id->id, sizeof id->id);
      return true;
    case GIT_FILEMODE_BLOB& kTypeBits:
      *isDirectory = false;
      *key = KeyOfObject(id->id, sizeof id->id);
      return true;
    case GIT_FILEMODE_LINK:
      return false;
    default:
      *isDirectory = true;
      *key = CEntryKey();
      return true;
  }
}

void VisitTreeEntries(const git_tree* tree, const CListingVisitor& visit) {
  CSourceEntry visited;
  TakeTreeEntries(tree, [&](const char* name, std::size_t, bool isDirectory, const CEntryKey& key,
                            const char* error) {
    visited.name = name;
    visited.isDirectory = isDirectory;
    visited.error = error;
    visited.key = key;
    visit(visited);
  });
}
