// Where the walk reads from: the file system, the git index with files from
// the working tree, or a git tree with blobs from the object database. The
// walk, its order, its rules and the counting are the same for all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/byte_stream.h"
#include "platform/platform.h"

// What a source needs, beyond the path, to find an entry again. The walk
// only carries it, from the listing that found an entry to the calls that
// list, identify or open it; what the words hold is the source's own:
//   the file system  nothing (all zero): the path finds the entry;
//   the git index    a directory: its entries are those of the sorted index
//                    from words[0] up to words[1], whose paths share its
//                    first words[2] bytes; a file: nothing (it is read from
//                    the working tree by its path);
//   a git tree       the object id of the tree or blob (a SHA-1 id of 20
//                    bytes fits whole); all zero for a submodule, which is
//                    walked as an empty directory.
struct CEntryKey {
  std::uint64_t words[3] = {};
};

// One entry of a listing: a file or a directory.
struct CSourceEntry {
  const char* name = "";     // valid while the entry is being visited
  bool isDirectory = false;  // what it leads to, links followed
  // A symbolic link: the entry itself is no directory, whatever it leads to,
  // so a pattern for directories only ("name/") does not match it.
  bool isLink = false;
  // Set for an entry that the source cannot make sense of: the walk reports
  // it with this message in its place instead of walking it. Without a name
  // it stands for the listed directory itself.
  const char* error = nullptr;
  CEntryKey key;
};

// Receives the entries of a listing one at a time, in listing order.
using CListingVisitor = std::function<void(const CSourceEntry&)>;

// A file or directory to read, and what a source says about it.
class CSource {
 public:
  virtual ~CSource() = default;

  // Visits the entry at `path`, where the walk starts: a directory, or the
  // file under its name as listed. Returns false when there is nothing to
  // walk.
  virtual bool FindRoot(const char* path, const CListingVisitor& visit) = 0;

  // Visits the entries of the directory at `path` in the order of the
  // platform's listings, "." and ".." where the source has them. Returns
  // false, before visiting any entry, when it cannot be listed.
  virtual bool ListDirectory(const char* path, const CEntryKey& key,
                             const CListingVisitor& visit) = 0;

  // Visits the same entries as ListDirectory, in whatever order is quickest
  // for the source: for a walk that sums what it finds and shows no entry.
  virtual bool ListDirectoryInAnyOrder(const char* path, const CEntryKey& key,
                                       const CListingVisitor& visit) {
    return ListDirectory(path, key, visit);
  }

  // Returns true when the directory at `path` can be listed, or when the
  // source passes over one it cannot list without a word; otherwise false,
  // with why in `*why`. Asked before the walk enters the directory, while
  // the directory that lists it is still being shown.
  virtual bool CanListDirectory(const char* path, const CEntryKey& key, CReadError* why) {
    (void)path, (void)key, (void)why;
    return true;
  }

  // Identifies the directory at `path`, so the walk enters each directory
  // once. Returns false when it cannot be identified; `*id` stays empty
  // where no two paths lead to one directory (in a git tree, two equal
  // sub-trees are still two directories).
  virtual bool IdentifyDirectory(const char* path, const CEntryKey& key,
                                 std::optional<platform::FileIdentity>* id) = 0;

  // Opens the file at `path` for reading; null with `*error` set when it
  // cannot be opened, and with `*absent` set when the source passes over
  // such a file without a word. Safe to call from several threads at once.
  virtual std::unique_ptr<CByteStream> OpenFile(const std::string& path, const CEntryKey& key,
                                                CReadError* error, bool* absent) = 0;
};

// Returns the source that reads the file system.
CSource& FileSystemSource();

// Returns `path` + separator + `name`, for a listing pattern or a message:
// it is never opened, so it may be longer than a path may be.
std::string JoinWithSeparator(const char* path, const char* name);
