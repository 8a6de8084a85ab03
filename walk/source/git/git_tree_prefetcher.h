// The trees of the commits ahead of the /history walk, read on a thread of
// their own, and the source through which the walk takes them.
#pragma once

#include <git2.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "walk/source/git/git_oid_hash.h"
#include "walk/source/source.h"

// Reads the trees of the commits ahead of the walk on a thread of its own,
// so that the walk, which everything waits for, finds them inflated. Each
// tree is read once, for the first commit that holds it, as the walk lists
// it; a tree that the walk did not take by the time it has moved past that
// commit (one it leaves out) is dropped, so at most the trees of a bounded
// number of commits wait in memory.
class CTreePrefetcher {
 public:
  // `roots` are the top trees of the commits, in the walk's order;
  // `relativePath` is where the walked path lies below them; with `subdirs`
  // the walk goes below it. Reads from its own opening of the repository
  // at `repositoryPath`; reads nothing when that fails.
  CTreePrefetcher(const std::string& repositoryPath, const std::vector<git_oid>& roots,
                  const std::string& relativePath, bool subdirs);
  ~CTreePrefetcher();
  CTreePrefetcher(const CTreePrefetcher&) = delete;
  CTreePrefetcher& operator=(const CTreePrefetcher&) = delete;

  // Notes that the walk now plans commit `index`: the trees read for the
  // commits before it are of no more use.
  void Planning(std::size_t index);

  // Returns the tree `id` if it has been read, for the caller to free; null
  // otherwise.
  git_tree* Take(const git_oid& id);

 private:
  struct CRead {
    git_tree* tree;
    std::size_t commit;  // the first commit that holds it
  };

  void Run();
  bool TopOf(const git_oid& root, git_oid* top);

  const std::vector<git_oid>& roots_;
  const std::string relativePath_;
  const bool subdirs_;
  git_repository* repository_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t planning_ = 0;
  bool stopping_ = false;
  std::unordered_map<git_oid, CRead, OidHash, OidEqual> read_;
  std::thread thread_;
};

// The source of the walk: the trees and blobs of `objects`, with the trees
// that the prefetcher has read taken from it.
class CPrefetchedObjects : public CSource {
 public:
  CPrefetchedObjects(std::unique_ptr<CSource> objects, CTreePrefetcher& prefetcher)
      : objects_(std::move(objects)), prefetcher_(prefetcher) {}

  bool FindRoot(const char* path, const CListingVisitor& visit) override {
    return objects_->FindRoot(path, visit);
  }
  bool ListDirectory(const char* path, const CEntryKey& key,
                     const CListingVisitor& visit) override {
    return objects_->ListDirectory(path, key, visit);
  }
  bool ListDirectoryInAnyOrder(const char* path, const CEntryKey& key,
                               const CListingVisitor& visit) override;
  bool IdentifyDirectory(const char* path, const CEntryKey& key,
                         std::optional<platform::FileIdentity>* id) override {
    return objects_->IdentifyDirectory(path, key, id);
  }
  std::unique_ptr<CByteStream> OpenFile(const std::string& path, const CEntryKey& key,
                                        CReadError* error, bool* absent) override {
    return objects_->OpenFile(path, key, error, absent);
  }

 private:
  std::unique_ptr<CSource> objects_;
  CTreePrefetcher& prefetcher_;
};
