// /git: the files that the index of a repository tracks, listed from the
// index and read from the working tree.
#include "walk/source/git/git_index_source.h"

#include <git2.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "walk/source/git/git_index_file.h"
#include "walk/source/git/git_listing.h"
#include "walk/source/git/git_repository.h"

namespace {

// A directory's entries are the index entries from `words[0]` up to
// `words[1]`, whose paths share the directory's first `words[2]` bytes.
CEntryKey RangeKey(std::size_t begin, std::size_t end, std::size_t prefix) {
  CEntryKey key;
  key.words[0] = begin;
  key.words[1] = end;
  key.words[2] = prefix;
  return key;
}

// A file or submodule the index tracks.
struct CTrackedPath {
  const char* path;
  bool submodule;
};

// Orders tracked paths as git sorts them, by their bytes.
bool PathBefore(const CTrackedPath& tracked, const char* path) {
  return std::strcmp(tracked.path, path) < 0;
}

class CGitIndexSource : public CSource {
 public:
  bool Open(const std::string& path, std::string* error) {
    if (!repository_.Open(path, error)) return false;
    if (repository_.bare()) {
      *error = "\"" + path +
               "\" is a bare git repository: /git counts a working tree, "
               "/git:REVISION a revision";
      return false;
    }
    git_buf indexPath = GIT_BUF_INIT;
    if (git_repository_item_path(&indexPath, repository_.get(), GIT_REPOSITORY_ITEM_INDEX) != 0) {
      *error = "/git: " + GitErrorText();
      git_buf_dispose(&indexPath);  // whatever a failure left in it
      return false;
    }
    const bool read = index_.Read(indexPath.ptr, error);
    git_buf_dispose(&indexPath);
    if (!read) {
      *error = "/git: " + *error;
      return false;
    }
    NoteTrackedPaths();
    return true;
  }

  bool FindRoot(const char*, const CListingVisitor& visit) override {
    const std::string& relative = repository_.relativePath();
    CSourceEntry root;
    if (repository_.walksDirectory()) {
      root.isDirectory = true;
      root.key = relative.empty() ? RangeKey(0, tracked_.size(), 0) : Below(relative);
      rootPrefix_ = root.key.words[2];
      visit(root);
      return true;
    }
    // A file is walked when the index tracks it as a file.
    auto at = std::lower_bound(tracked_.begin(), tracked_.end(), relative.c_str(), PathBefore);
    if (at == tracked_.end() || relative != at->path || at->submodule) return false;
    const std::size_t slash = relative.rfind('/');
    const std::string name = relative.substr(slash == std::string::npos ? 0 : slash + 1);
    root.name = name.c_str();
    visit(root);
    return true;
  }

  bool ListDirectory(const char* path, const CEntryKey& key,
                     const CListingVisitor& visit) override {
    const std::size_t end = key.words[1];
    const std::size_t prefix = key.words[2];
    // A directory that the working tree no longer has is passed over, as
    // the files in it are; so is a symbolic link standing in its place, as
    // git sees it: the tracked directory is gone, and the link may lead out
    // of the repository.
    if (!platform::PathIsDirectoryA(path) ||
        (prefix > rootPrefix_ && platform::PathIsSymbolicLink(path)))
      return false;
    CGitListing listing;
    for (std::size_t i = key.words[0]; i < end;) {
      const char* rest = tracked_[i].path + prefix;
      const char* slash = std::strchr(rest, '/');
      const std::size_t length = slash ? static_cast<std::size_t>(slash - rest) : std::strlen(rest);
      if (IsBadEntryName(rest, length)) {
        // Only a damaged index holds such a path; it is not followed.
        listing.AddError(rest, length, "invalid path in the git index, not followed");
        ++i;
        continue;
      }
      if (slash == nullptr) {
        // A submodule is an empty directory here, as in a fresh clone: it
        // is not followed.
        listing.Add(rest, length, tracked_[i].submodule, RangeKey(0, 0, 0));
        ++i;
        continue;
      }
      // Every path of the sub-directory follows, as the paths are sorted.
      std::size_t next = i + 1;
      while (next < end && std::strncmp(tracked_[next].path + prefix, rest, length + 1) == 0)
        ++next;
      listing.Add(rest, length, true, RangeKey(i, next, prefix + length + 1));
      i = next;
    }
    listing.Visit(visit);
    return true;
  }

  bool IdentifyDirectory(const char*, const CEntryKey&,
                         std::optional<platform::FileIdentity>*) override {
    return true;  // each directory of the index has one path
  }

  std::unique_ptr<CByteStream> OpenFile(const std::string& path, const CEntryKey& key,
                                        CReadError* error, bool* absent) override {
    // A symbolic link in the place of a tracked file is no such file for
    // git, and is never read through: it may lead out of the repository.
    if (platform::PathIsSymbolicLink(path.c_str())) {
      *absent = true;
      return nullptr;
    }
    std::unique_ptr<CByteStream> file = FileSystemSource().OpenFile(path, key, error, absent);
    if (file) return file;
    // A tracked file missing from the working tree is passed over.
    const std::error_condition condition =
        std::generic_category().default_error_condition(error->code);
    *absent = condition == std::errc::no_such_file_or_directory ||
              condition == std::errc::not_a_directory;
    return nullptr;
  }

 private:
  // Notes the paths of the tracked files and submodules, each once, sorted
  // by their bytes; symbolic links are left out, as they are not followed.
  void NoteTrackedPaths() {
    const std::size_t count = index_.size();
    tracked_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t mode = index_.mode(i);
      const bool submodule = mode == GIT_FILEMODE_COMMIT;
      if (!submodule && mode != GIT_FILEMODE_BLOB && mode != GIT_FILEMODE_BLOB_EXECUTABLE) continue;
      // A path in conflict has an entry for each side.
      const char* path = index_.path(i);
      if (!tracked_.empty() && std::strcmp(tracked_.back().path, path) == 0) continue;
      tracked_.push_back({path, submodule});
    }
    // git sorts by the bytes of the paths, but a damaged index need not be.
    auto less = [](const CTrackedPath& a, const CTrackedPath& b) { return PathBefore(a, b.path); };
    if (!std::is_sorted(tracked_.begin(), tracked_.end(), less))
      std::stable_sort(tracked_.begin(), tracked_.end(), less);
  }

  // Returns the key of the entries below the directory `relative`.
  CEntryKey Below(const std::string& relative) const {
    const std::string prefix = relative + "/";
    auto begin = std::lower_bound(tracked_.begin(), tracked_.end(), prefix.c_str(), PathBefore);
    auto end = begin;
    while (end != tracked_.end() && std::strncmp(end->path, prefix.c_str(), prefix.size()) == 0)
      ++end;
    return RangeKey(static_cast<std::size_t>(begin - tracked_.begin()),
                    static_cast<std::size_t>(end - tracked_.begin()), prefix.size());
  }

  CGitRepository repository_;
  CGitIndexFile index_;
  // Into the paths of `index_`, sorted by their bytes.
  std::vector<CTrackedPath> tracked_;
  // The length of the prefix the walked directory's paths share: the path
  // that names it was given, and may lead through a link.
  std::size_t rootPrefix_ = 0;
};

}  // namespace

std::unique_ptr<CSource> OpenGitIndexSource(const std::string& path, std::string* error) {
  auto source = std::make_unique<CGitIndexSource>();
  if (!source->Open(path, error)) return nullptr;
  return source;
}
