// /git:A..B and /git:A...B: two trees of a repository side by side, straight
// from its object database. A sub-tree with the same object id on both
// sides is passed over unread, so the cost follows what changed.
#include <git2.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "walk/source/git/git_listing.h"
#include "walk/source/git/git_repository.h"
#include "walk/source/git/git_tree_source.h"

namespace {

CEntryKey KeyOf(const git_oid* id) { return KeyOfObject(id->id, sizeof id->id); }

git_oid ObjectOf(const CEntryKey& key) {
  git_oid id;
  ObjectOfKey(key, id.id, sizeof id.id);
  return id;
}

// A submodule's key: no object, an empty directory that is not followed.
bool IsNoObject(const CEntryKey& key) {
  return key.words[0] == 0 && key.words[1] == 0 && key.words[2] == 0;
}

bool SameSide(const CTreeSide& a, const CTreeSide& b) {
  return a.present == b.present && a.isDirectory == b.isDirectory &&
         std::equal(std::begin(a.key.words), std::end(a.key.words), std::begin(b.key.words));
}

// What the walk finds at a tree entry, as /git:REVISION takes it: by the
// type bits of its mode, a link not being followed.
CTreeSide SideOf(const git_tree_entry* entry) {
  CTreeSide side;
  side.present = WalkedAs(entry, &side.isDirectory, &side.key);
  return side;
}

// Reads the blobs of one thread through a database of its own: one that
// every thread shares serializes their reads on its locks.
class CGitChangeReader : public CChangeReader {
 public:
  // A reader that cannot open the database says so for each file it is
  // asked for, so the run goes on and names them.
  explicit CGitChangeReader(const std::string& objectsPath) {
    if (git_odb_open(&odb_, objectsPath.c_str()) != 0) openError_ = GitErrorText();
  }
  ~CGitChangeReader() override { git_odb_free(odb_); }

  bool Read(const CEntryKey& key, std::string* bytes, std::string* error) override {
    if (odb_ == nullptr) {
      *error = openError_;
      return false;
    }
    const git_oid id = ObjectOf(key);
    git_odb_object* blob = nullptr;
    if (git_odb_read(&blob, odb_, &id) != 0) {
      *error = GitErrorText();
      return false;
    }
    const bool isBlob = git_odb_object_type(blob) == GIT_OBJECT_BLOB;
    if (isBlob)
      bytes->assign(static_cast<const char*>(git_odb_object_data(blob)), git_odb_object_size(blob));
    else
      *error = "the git object is not a file";
    git_odb_object_free(blob);
    return isBlob;
  }

  bool DiffLines(std::string_view before, std::string_view after, CLineDiff* diff,
                 std::string* error) override {
    diff->binary = false;
    diff->removed.clear();
    diff->added.clear();
    // git diff's defaults: Myers' algorithm and the indent heuristic, which
    // only moves a hunk among equal lines (so the counts stay git's), and
    // no context, which changes none of the lines.
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.flags = GIT_DIFF_INDENT_HEURISTIC;
    options.context_lines = 0;
    options.interhunk_lines = 0;
    auto file = [](const git_diff_delta* delta, float, void* payload) {
      if (delta->flags & GIT_DIFF_FLAG_BINARY) static_cast<CLineDiff*>(payload)->binary = true;
      return 0;
    };
    auto line = [](const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line,
                   void* payload) {
      auto* lines = static_cast<CLineDiff*>(payload);
      if (line->origin == GIT_DIFF_LINE_ADDITION)
        lines->added.push_back(static_cast<std::size_t>(line->new_lineno - 1));
      else if (line->origin == GIT_DIFF_LINE_DELETION)
        lines->removed.push_back(static_cast<std::size_t>(line->old_lineno - 1));
      return 0;
    };
    if (git_diff_buffers(before.data(), before.size(), nullptr, after.data(), after.size(), nullptr,
                         &options, file, nullptr, nullptr, line, diff) == 0)
      return true;
    *error = GitErrorText();
    return false;
  }

 private:
  git_odb* odb_ = nullptr;
  std::string openError_;
};

class CGitTreeDiff : public CChangeSource {
 public:
  ~CGitTreeDiff() override {
    git_tree_free(trees_[0]);
    git_tree_free(trees_[1]);
  }

  bool Open(const std::string& path, const std::string& range, std::string* error) {
    range_ = range;
    if (!repository_.Open(path, error)) return false;
    git_repository* repository = repository_.get();
    git_revspec spec = {};
    if (git_revparse(&spec, repository, range.c_str()) != 0) {
      *error = "unknown revision range \"" + range + "\" for /git:A..B: " + GitErrorText();
      // libgit2 keeps the end it found when the other one fails.
      git_object_free(spec.from);
      git_object_free(spec.to);
      return false;
    }
    const bool mergeBase = (spec.flags & GIT_REVSPEC_MERGE_BASE) != 0;
    git_object* ends[2] = {spec.from, spec.to};
    bool found = (spec.flags & GIT_REVSPEC_RANGE) != 0;
    if (!found) *error = "\"" + range + "\" is no range of two commits for /git:A..B";
    git_oid commits[2];
    for (int i = 0; i < 2 && found; ++i) {
      git_object* commit = nullptr;
      if (ends[i] == nullptr || git_object_peel(&commit, ends[i], GIT_OBJECT_COMMIT) != 0) {
        *error = "\"" + EndText(range, i) + "\" in \"" + range + "\" names no commit (/git:A..B)";
        found = false;
        break;
      }
      git_oid_cpy(&commits[i], git_object_id(commit));
      git_object_free(commit);
    }
    git_object_free(spec.from);
    git_object_free(spec.to);
    if (!found) return false;
    if (mergeBase && git_merge_base(&commits[0], repository, &commits[0], &commits[1]) != 0) {
      *error = "\"" + EndText(range, 0) + "\" and \"" + EndText(range, 1) +
               "\" have no merge base for /git:A...B";
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      git_commit* commit = nullptr;
      if (git_commit_lookup(&commit, repository, &commits[i]) != 0 ||
          git_commit_tree(&trees_[i], commit) != 0) {
        git_commit_free(commit);
        *error = "/git: " + GitErrorText();
        return false;
      }
      git_commit_free(commit);
    }
    if (!FindRootSides(path, error)) return false;
    git_buf objects = GIT_BUF_INIT;
    if (git_repository_item_path(&objects, repository, GIT_REPOSITORY_ITEM_OBJECTS) != 0) {
      *error = "/git: " + GitErrorText();
      return false;
    }
    objectsPath_ = objects.ptr;
    git_buf_dispose(&objects);
    // As for /git:REVISION: zlib's own check still catches a damaged object.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    return true;
  }

  const std::string& range() const override { return range_; }

  bool FindRoot(const char*, const CChangeVisitor& visit) override {
    if (!roots_[0].present && !roots_[1].present) return false;
    CChangeEntry root;
    root.name = rootName_.c_str();
    root.before = roots_[0];
    root.after = roots_[1];
    if (!SameSide(root.before, root.after)) visit(root);
    return true;
  }

  void ListDirectories(const CTreeSide& before, const CTreeSide& after,
                       const CChangeVisitor& visit) override {
    // Each side's entries in git's order, by their bytes, so that the two
    // lists meet name by name; then the names that differ in the order of
    // the platform's listings.
    std::vector<Listed> sides[2];
    const CTreeSide* asked[2] = {&before, &after};
    // The names point into the trees, which are kept until every entry has
    // been visited.
    struct CTrees {
      git_tree* tree[2] = {nullptr, nullptr};
      ~CTrees() {
        git_tree_free(tree[0]);
        git_tree_free(tree[1]);
      }
    } trees;
    for (int i = 0; i < 2; ++i) {
      if (!asked[i]->present || !asked[i]->isDirectory || IsNoObject(asked[i]->key)) continue;
      std::string error;
      if (!ListTree(asked[i]->key, i, &trees.tree[i], &sides[i], &error)) {
        // Reported in the directory's place: its files are not lost silently.
        CChangeEntry failed;
        failed.error = error.c_str();
        visit(failed);
        return;
      }
    }
    std::vector<Listed> changed;
    auto a = sides[0].begin();
    auto b = sides[1].begin();
    while (a != sides[0].end() || b != sides[1].end()) {
      const int order = a == sides[0].end()   ? 1
                        : b == sides[1].end() ? -1
                                              : std::strcmp(a->name, b->name);
      Listed item;
      if (order <= 0) item = *a++;
      if (order >= 0) {
        item.name = b->name;
        item.after = b->after;
        item.afterBad = b->afterBad;
        ++b;
      }
      if (!SameSide(item.before, item.after) || item.beforeBad != item.afterBad)
        changed.push_back(item);
    }
    std::sort(changed.begin(), changed.end(), [](const Listed& x, const Listed& y) {
      return platform::ListingNameLess(x.name, y.name);
    });
    for (const Listed& item : changed) {
      CChangeEntry entry;
      entry.name = item.name;
      entry.before = item.before;
      entry.after = item.after;
      if (item.beforeBad || item.afterBad)
        entry.error = "invalid name in the git tree, not followed";
      visit(entry);
    }
  }

  std::unique_ptr<CChangeReader> NewReader() override {
    return std::make_unique<CGitChangeReader>(objectsPath_);
  }

 private:
  // An entry of one side's tree, or of both once they are merged. A name
  // that cannot stand in a path is kept with its object, so that it is
  // reported where it changed and nowhere else.
  struct Listed {
    const char* name = "";  // owned by the tree the entry comes from
    CTreeSide before;
    CTreeSide after;
    bool beforeBad = false;
    bool afterBad = false;
  };

  // Opens the tree `key` into `*opened` and lists it into `*entries` as
  // side `side` (0 before, 1 after).
  bool ListTree(const CEntryKey& key, int side, git_tree** opened, std::vector<Listed>* entries,
                std::string* error) {
    const git_oid id = ObjectOf(key);
    if (git_tree_lookup(opened, repository_.get(), &id) != 0) {
      *error = GitErrorText();
      return false;
    }
    git_tree* tree = *opened;
    const std::size_t count = git_tree_entrycount(tree);
    entries->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
      Listed item;
      item.name = git_tree_entry_name(entry);
      CTreeSide& found = side == 0 ? item.before : item.after;
      found = SideOf(entry);
      if (IsBadEntryName(item.name, std::strlen(item.name))) {
        (side == 0 ? item.beforeBad : item.afterBad) = true;
        found = {true, false, KeyOf(git_tree_entry_id(entry))};
      }
      entries->push_back(item);
    }
    // git orders a sub-tree as if its name ended in "/"; the merge wants
    // plain byte order.
    std::sort(entries->begin(), entries->end(),
              [](const Listed& x, const Listed& y) { return std::strcmp(x.name, y.name) < 0; });
    return true;
  }

  // Finds what each tree holds at the walked path.
  bool FindRootSides(const std::string& path, std::string* error) {
    const std::string& relative = repository_.relativePath();
    const bool directory = repository_.walksDirectory();
    for (int i = 0; i < 2; ++i) {
      if (relative.empty()) {
        roots_[i] = {true, true, KeyOf(git_tree_id(trees_[i]))};
        continue;
      }
      git_tree_entry* entry = nullptr;
      if (git_tree_entry_bypath(&entry, trees_[i], relative.c_str()) != 0) continue;
      rootName_ = git_tree_entry_name(entry);
      roots_[i] = SideOf(entry);
      git_tree_entry_free(entry);
      // A side that holds another kind than the path names on disk holds
      // nothing that this walk would count there.
      if (roots_[i].isDirectory != directory) roots_[i] = CTreeSide();
    }
    if (directory) rootName_.clear();
    if (!roots_[0].present && !roots_[1].present) {
      *error = "\"" + path + "\" is in neither tree of \"" + range_ + "\" (/git:A..B)";
      return false;
    }
    return true;
  }

  // The text of end `i` (0 for A, 1 for B) of `range`, as git_revparse
  // splits it at the first "..".
  static std::string EndText(const std::string& range, int i) {
    const std::size_t dots = range.find("..");
    const std::size_t rest = dots + (range.compare(dots, 3, "...") == 0 ? 3 : 2);
    std::string end = i == 0 ? range.substr(0, dots) : range.substr(rest);
    return end.empty() ? "HEAD" : end;
  }

  CGitRepository repository_;
  std::string range_;
  git_tree* trees_[2] = {nullptr, nullptr};
  CTreeSide roots_[2];
  std::string rootName_;
  std::string objectsPath_;
};

}  // namespace

std::unique_ptr<CChangeSource> OpenGitTreeDiff(const std::string& path, const std::string& range,
                                               std::string* error) {
  auto source = std::make_unique<CGitTreeDiff>();
  if (!source->Open(path, range, error)) return nullptr;
  return source;
}
