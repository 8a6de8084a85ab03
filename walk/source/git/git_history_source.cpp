// /history: the first-parent commits of a range, as git rev-list
// --first-parent lists them, with their trees read through the source of
// /git:REVISION.
#include <git2.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <optional>
#include <unordered_map>

#include "walk/source/git/git_listing.h"
#include "walk/source/git/git_oid_hash.h"
#include "walk/source/git/git_repository.h"
#include "walk/source/git/git_tree_prefetcher.h"
#include "walk/source/git/git_tree_source.h"
#include "walk/source/git/open_git_source.h"

namespace {

constexpr std::size_t kPackWindowSize = std::size_t{32} << 20;
constexpr std::size_t kPackWindowsMapped = std::size_t{256} << 20;

std::string HexOf(const git_oid& id) {
  char text[GIT_OID_HEXSZ + 1];
  git_oid_tostr(text, sizeof text, &id);
  return text;
}

// A commit, as far as the walk along first parents needs it.
class CCommit {
 public:
  CCommit() = default;
  ~CCommit() { git_commit_free(commit_); }
  CCommit(const CCommit&) = delete;
  CCommit& operator=(const CCommit&) = delete;

  bool Lookup(git_repository* repository, const git_oid& id) {
    git_commit_free(commit_);
    commit_ = nullptr;
    return git_commit_lookup(&commit_, repository, &id) == 0;
  }
  git_commit* get() const { return commit_; }

 private:
  git_commit* commit_ = nullptr;
};

class CGitHistorySource : public CHistorySource {
 public:
  bool Open(const std::string& path, const std::string& range, bool subdirs, std::string* note,
            std::string* error) {
    // A history reads nearly every object of a repository once. Kept in
    // libgit2's cache, or mapped in its pack windows of a gigabyte, they
    // would all stay in memory; mapped in small windows up to a bound, only
    // those in use do. (Process-wide settings: a run opens one history.)
    git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 0);
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_SIZE, kPackWindowSize);
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_MAPPED_LIMIT, kPackWindowsMapped);
    if (!repository_.Open(path, error)) return false;
    git_repository* repository = repository_.get();
    ReadShallowBoundary();
    git_oid tip;
    std::optional<git_oid> hidden;
    if (!ResolveRange(range, &tip, &hidden, error)) return false;
    std::vector<git_oid> chain;
    if (!WalkFirstParents(tip, hidden, &chain, note)) {
      *error = "/history:" + range + ": " + GitErrorText();
      return false;
    }
    if (chain.empty()) {
      *error = "the range \"" + range + "\" of /history names no commit";
      return false;
    }
    std::reverse(chain.begin(), chain.end());
    CCommit commit;
    for (const git_oid& id : chain) {
      if (!commit.Lookup(repository, id)) {
        *error = "/history: " + GitErrorText();
        return false;
      }
      commits_.push_back({HexOf(id), static_cast<std::int64_t>(git_commit_time(commit.get()))});
      trees_.push_back(*git_commit_tree_id(commit.get()));
    }
    // Trees and blobs are found by their keys alone, so the source of the
    // top tree of the newest commit reads those of every commit.
    const char* top = git_repository_workdir(repository);
    if (top == nullptr) top = git_repository_path(repository);
    CGitRevision named;
    std::unique_ptr<CSource> objects = OpenGitTreeSource(top, commits_.back().id, error, &named);
    if (!objects) return false;
    prefetcher_ = std::make_unique<CTreePrefetcher>(git_repository_path(repository), trees_,
                                                    repository_.relativePath(), subdirs);
    objects_ = std::make_unique<CPrefetchedObjects>(std::move(objects), *prefetcher_);
    return true;
  }

  const std::vector<CHistoryCommit>& commits() const override { return commits_; }

  bool FindRoot(std::size_t index, const CListingVisitor& visit) override {
    prefetcher_->Planning(index);
    const std::string& relative = repository_.relativePath();
    CSourceEntry root;
    root.isDirectory = true;
    root.key = KeyOfObject(trees_[index].id, sizeof trees_[index].id);
    if (relative.empty()) {
      visit(root);
      return true;
    }
    // As /git:REVISION finds the walked path in the tree of its revision.
    git_tree* tree = nullptr;
    if (git_tree_lookup(&tree, repository_.get(), &trees_[index]) != 0) {
      // The top tree is listed in the path's place, and reported there.
      visit(root);
      return true;
    }
    git_tree_entry* entry = nullptr;
    const bool found = git_tree_entry_bypath(&entry, tree, relative.c_str()) == 0;
    git_tree_free(tree);
    if (!found) return false;
    const std::string name = git_tree_entry_name(entry);
    const bool walked = WalkedAs(entry, &root.isDirectory, &root.key);
    git_tree_entry_free(entry);
    if (!walked) return false;
    root.name = name.c_str();
    visit(root);
    return true;
  }

  CSource& objects() override { return *objects_; }

 private:
  // Notes the commits whose parents a shallow clone left out.
  void ReadShallowBoundary() {
    std::ifstream file(std::string(git_repository_commondir(repository_.get())) + "shallow");
    std::string line;
    git_oid id;
    while (std::getline(file, line))
      if (git_oid_fromstrn(&id, line.data(), std::min(line.size(), std::size_t{GIT_OID_HEXSZ})) ==
          0)
        shallow_.insert(id);
  }

  // Resolves `text` to a commit; false with a usage error in `*error`.
  bool ResolveCommit(const std::string& text, const std::string& range, git_oid* id,
                     std::string* error) {
    git_object* object = nullptr;
    if (git_revparse_single(&object, repository_.get(), text.c_str()) != 0) {
      *error = "unknown revision \"" + text + "\" in the range \"" + range +
               "\" of /history: " + GitErrorText();
      return false;
    }
    git_object* commit = nullptr;
    const int peeled = git_object_peel(&commit, object, GIT_OBJECT_COMMIT);
    git_object_free(object);
    if (peeled != 0) {
      *error = "\"" + text + "\" in the range \"" + range +
               "\" of /history names no commit: " + GitErrorText();
      return false;
    }
    *id = *git_object_id(commit);
    git_object_free(commit);
    return true;
  }

  // Reads "A..B", "A.." (to HEAD), "..B" (from HEAD) or one revision (all its
  // history); the commits are those of B's first-parent line that A cannot
  // reach.
  bool ResolveRange(const std::string& given, git_oid* tip, std::optional<git_oid>* hidden,
                    std::string* error) {
    const std::string range = given.empty() ? "HEAD" : given;
    if (range.find("...") != std::string::npos) {
      *error = "the range \"" + range +
               "\" of /history is a symmetric difference, which is no line of commits; "
               "/history takes A..B, A.. or one revision";
      return false;
    }
    const std::size_t dots = range.find("..");
    if (dots == std::string::npos) return ResolveCommit(range, range, tip, error);
    std::string from = range.substr(0, dots);
    std::string to = range.substr(dots + 2);
    if (!ResolveCommit(to.empty() ? "HEAD" : to, range, tip, error)) return false;
    git_oid id;
    if (!ResolveCommit(from.empty() ? "HEAD" : from, range, &id, error)) return false;
    *hidden = id;
    return true;
  }

  // Collects the first-parent line from `tip` down, newest first, up to the
  // first commit that `hidden` reaches, the root, or the edge of a shallow
  // clone (noted in `*note`). False when a commit cannot be read.
  bool WalkFirstParents(const git_oid& tip, const std::optional<git_oid>& hidden,
                        std::vector<git_oid>* chain, std::string* note) {
    git_repository* repository = repository_.get();
    CCommit commit;
    git_oid id = tip;
    bool reachedHidden = false;
    for (;;) {
      if (hidden && git_oid_equal(&id, &*hidden)) {
        reachedHidden = true;
        break;
      }
      if (!commit.Lookup(repository, id)) {
        // Only the tip must be there: below it, what cannot be read ends the
        // line with a word on why.
        if (chain->empty()) return false;
        *note = "the history stops at commit " + HexOf(chain->back()) + ": its parent " +
                HexOf(id) + " cannot be read (" + GitErrorText() + ")";
        break;
      }
      chain->push_back(id);
      if (shallow_.count(id) != 0) {
        *note = "the history stops at commit " + HexOf(id) +
                ": the repository is shallow, and its parents are not in it";
        break;
      }
      if (git_commit_parentcount(commit.get()) == 0) break;
      id = *git_commit_parent_id(commit.get(), 0);
    }
    // A hidden commit on the line itself ends it, and nothing it reaches can
    // be a later commit of the line. Otherwise whatever it reaches, along
    // every parent, is taken off the line from the first such commit on.
    if (hidden && !reachedHidden) CutWhereReached(*hidden, chain);
    return true;
  }

  void CutWhereReached(const git_oid& hidden, std::vector<git_oid>* chain) {
    std::unordered_map<git_oid, std::size_t, OidHash, OidEqual> position;
    for (std::size_t i = 0; i < chain->size(); ++i) position.emplace((*chain)[i], i);
    std::size_t cut = chain->size();
    OidSet seen{hidden};
    std::deque<git_oid> queue{hidden};
    CCommit commit;
    while (!queue.empty()) {
      const git_oid id = queue.front();
      queue.pop_front();
      const auto on = position.find(id);
      if (on != position.end()) {
        // What lies below a commit of the line is later on the line.
        cut = std::min(cut, on->second);
        continue;
      }
      if (shallow_.count(id) != 0 || !commit.Lookup(repository_.get(), id)) continue;
      const unsigned parents = git_commit_parentcount(commit.get());
      for (unsigned p = 0; p < parents; ++p) {
        const git_oid parent = *git_commit_parent_id(commit.get(), p);
        if (seen.insert(parent).second) queue.push_back(parent);
      }
    }
    chain->resize(cut);
  }

  CGitRepository repository_;
  OidSet shallow_;
  std::vector<CHistoryCommit> commits_;
  std::vector<git_oid> trees_;  // of each commit
  std::unique_ptr<CTreePrefetcher> prefetcher_;
  std::unique_ptr<CSource> objects_;
};

}  // namespace

bool OpenGitHistory(const std::string& path, const std::string& range, bool subdirs,
                    std::unique_ptr<CHistorySource>* history, std::string* note,
                    std::string* error) {
  auto source = std::make_unique<CGitHistorySource>();
  if (!source->Open(path, range, subdirs, note, error)) return false;
  *history = std::move(source);
  return true;
}
