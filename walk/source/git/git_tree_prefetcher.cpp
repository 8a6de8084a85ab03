// The trees of the commits ahead of the /history walk, read on a thread of
// their own.
#include "walk/source/git/git_tree_prefetcher.h"

#include "walk/source/git/git_listing.h"

namespace {

// How many commits the reading of trees runs ahead of the walk.
constexpr std::size_t kCommitsAhead = 64;

}  // namespace

CTreePrefetcher::CTreePrefetcher(const std::string& repositoryPath,
                                 const std::vector<git_oid>& roots, const std::string& relativePath,
                                 bool subdirs)
    : roots_(roots), relativePath_(relativePath), subdirs_(subdirs) {
  // A repository of its own: libgit2's objects are for one thread at a
  // time.
  if (git_repository_open_ext(&repository_, repositoryPath.c_str(),
                              GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE,
                              nullptr) == 0)
    thread_ = std::thread([this] { Run(); });
}

CTreePrefetcher::~CTreePrefetcher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (auto& [id, read] : read_) git_tree_free(read.tree);
  git_repository_free(repository_);
}

void CTreePrefetcher::Planning(std::size_t index) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    planning_ = index;
    for (auto it = read_.begin(); it != read_.end();) {
      if (it->second.commit < index) {
        git_tree_free(it->second.tree);
        it = read_.erase(it);
      } else {
        ++it;
      }
    }
  }
  changed_.notify_all();
}

git_tree* CTreePrefetcher::Take(const git_oid& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = read_.find(id);
  if (found == read_.end()) return nullptr;
  git_tree* tree = found->second.tree;
  read_.erase(found);
  return tree;
}

void CTreePrefetcher::Run() {
  OidSet seen;
  std::vector<git_oid> pending;
  for (std::size_t index = 0; index < roots_.size(); ++index) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || index <= planning_ + kCommitsAhead; });
      if (stopping_) return;
    }
    git_oid top;
    if (!TopOf(roots_[index], &top)) continue;
    // Depth first, without recursion: a tree may be nested deeper than a
    // stack holds.
    pending.assign(1, top);
    while (!pending.empty()) {
      const git_oid id = pending.back();
      pending.pop_back();
      if (!seen.insert(id).second) continue;
      git_tree* tree = nullptr;
      if (git_tree_lookup(&tree, repository_, &id) != 0) continue;  // the walk reports it
      if (subdirs_) {
        const std::size_t count = git_tree_entrycount(tree);
        for (std::size_t i = 0; i < count; ++i) {
          const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
          if (git_tree_entry_filemode(entry) == GIT_FILEMODE_TREE &&
              git_tree_entry_name(entry)[0] != '.')
            pending.push_back(*git_tree_entry_id(entry));
        }
      }
      std::lock_guard<std::mutex> lock(mutex_);
      read_.emplace(id, CRead{tree, index});
    }
  }
}

// Finds the tree that the walked path names below the top tree `root`.
bool CTreePrefetcher::TopOf(const git_oid& root, git_oid* top) {
  if (relativePath_.empty()) {
    *top = root;
    return true;
  }
  git_tree* tree = nullptr;
  if (git_tree_lookup(&tree, repository_, &root) != 0) return false;
  git_tree_entry* entry = nullptr;
  const bool found = git_tree_entry_bypath(&entry, tree, relativePath_.c_str()) == 0 &&
                     git_tree_entry_filemode(entry) == GIT_FILEMODE_TREE;
  if (found) *top = *git_tree_entry_id(entry);
  git_tree_entry_free(entry);
  git_tree_free(tree);
  return found;
}

bool CPrefetchedObjects::ListDirectoryInAnyOrder(const char* path, const CEntryKey& key,
                                                 const CListingVisitor& visit) {
  git_oid id;
  ObjectOfKey(key, id.id, sizeof id.id);
  git_tree* tree = prefetcher_.Take(id);
  if (tree == nullptr) return objects_->ListDirectoryInAnyOrder(path, key, visit);
  VisitTreeEntries(tree, visit);
  git_tree_free(tree);
  return true;
}
