// /git:REVISION: a tree of a repository, listed and read straight from its
// object database; nothing is checked out.
#include "walk/source/git/git_tree_source.h"

#include <git2.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "walk/source/git/git_listing.h"
#include "walk/source/git/git_repository.h"

namespace {

// Object databases for reading blobs, each used by one thread at a time, as
// libgit2's threading notes ask of its objects: one database that every
// thread shares serializes their reads on its locks.
class CObjectReaders {
 public:
  explicit CObjectReaders(std::string objectsPath) : objectsPath_(std::move(objectsPath)) {}
  ~CObjectReaders() {
    for (git_odb* odb : all_) git_odb_free(odb);
  }

  // Returns a database that no other thread uses, opening one when none is
  // free; null with libgit2's message in `*error`.
  git_odb* Acquire(std::string* error) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        git_odb* odb = free_.back();
        free_.pop_back();
        return odb;
      }
    }
    git_odb* odb = nullptr;
    if (git_odb_open(&odb, objectsPath_.c_str()) != 0) {
      *error = GitErrorText();
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    all_.push_back(odb);
    return odb;
  }

  void Release(git_odb* odb) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(odb);
  }

 private:
  std::string objectsPath_;
  std::mutex mutex_;
  std::vector<git_odb*> all_;
  std::vector<git_odb*> free_;
};

// A blob, whole in memory as libgit2 reads it, as a byte stream. It keeps
// the database it was read from until it goes.
class CBlobStream : public CByteStream {
 public:
  CBlobStream(git_odb_object* blob, CObjectReaders& readers, git_odb* odb)
      : blob_(blob), readers_(readers), odb_(odb) {}
  ~CBlobStream() override {
    git_odb_object_free(blob_);
    readers_.Release(odb_);
  }

  bool Size(std::int64_t* size) override {
    *size = static_cast<std::int64_t>(git_odb_object_size(blob_));
    return true;
  }
  std::int64_t Read(char*, std::size_t, const char** data) override {
    if (read_) return 0;
    read_ = true;
    *data = static_cast<const char*>(git_odb_object_data(blob_));
    return static_cast<std::int64_t>(git_odb_object_size(blob_));
  }
  CReadError LastError() const override { return {}; }

 private:
  git_odb_object* blob_;
  CObjectReaders& readers_;
  git_odb* odb_;
  bool read_ = false;
};

CEntryKey KeyOf(const git_oid* id) { return KeyOfObject(id->id, sizeof id->id); }

git_oid ObjectOf(const CEntryKey& key) {
  git_oid id;
  ObjectOfKey(key, id.id, sizeof id.id);
  return id;
}

// A submodule's key: no object, an empty directory that is not followed.
bool IsEmptyDirectory(const CEntryKey& key) {
  return key.words[0] == 0 && key.words[1] == 0 && key.words[2] == 0;
}

// How the walk takes a tree entry: a sub-tree as a directory and a blob as
// a file, each with its object, and a submodule as an empty directory, as
// git archive writes it. Returns false for a symbolic link, which is not
// followed.
bool WalkedAs(const git_tree_entry* entry, bool* isDirectory, CEntryKey* key) {
  switch (git_tree_entry_filemode(entry)) {
    case GIT_FILEMODE_TREE:
      *isDirectory = true;
      *key = KeyOf(git_tree_entry_id(entry));
      return true;
    case GIT_FILEMODE_BLOB:
    case GIT_FILEMODE_BLOB_EXECUTABLE:
      *isDirectory = false;
      *key = KeyOf(git_tree_entry_id(entry));
      return true;
    case GIT_FILEMODE_COMMIT:
      *isDirectory = true;
      *key = CEntryKey();
      return true;
    default:
      return false;
  }
}

constexpr const char* kBadName = "invalid name in the git tree, not followed";

class CGitTreeSource : public CSource {
 public:
  bool Open(const std::string& path, const std::string& revision, std::string* error) {
    if (!repository_.Open(path, error)) return false;
    git_repository* repository = repository_.get();
    git_object* target = nullptr;
    if (git_revparse_single(&target, repository, revision.c_str()) != 0) {
      *error = "unknown revision \"" + revision + "\" for /git:REVISION: " + GitErrorText();
      return false;
    }
    git_object* tree = nullptr;
    const bool isBlob = git_object_type(target) == GIT_OBJECT_BLOB;
    const int peeled = isBlob ? -1 : git_object_peel(&tree, target, GIT_OBJECT_TREE);
    git_object_free(target);
    if (isBlob || peeled != 0) {
      *error = "\"" + revision + "\" names no commit or tree for /git:REVISION" +
               (isBlob ? ": it is a file" : ": " + GitErrorText());
      return false;
    }
    const bool found = FindRootIn(reinterpret_cast<git_tree*>(tree), path, revision, error);
    git_object_free(tree);
    if (!found) return false;
    git_buf objects = GIT_BUF_INIT;
    if (git_repository_item_path(&objects, repository, GIT_REPOSITORY_ITEM_OBJECTS) != 0) {
      *error = "/git: " + GitErrorText();
      return false;
    }
    // Like git archive, blobs are not hashed again as they are read: zlib's
    // own check still catches a damaged object, and hashing would cost as
    // much as the reading.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    readers_ = std::make_unique<CObjectReaders>(objects.ptr);
    git_buf_dispose(&objects);
    return true;
  }

  bool FindRoot(const char*, const CListingVisitor& visit) override {
    if (!rootIsWalked_) return false;
    CSourceEntry root;
    root.name = rootName_.c_str();
    root.isDirectory = rootIsDirectory_;
    root.key = rootKey_;
    visit(root);
    return true;
  }

  bool ListDirectory(const char*, const CEntryKey& key, const CListingVisitor& visit) override {
    if (IsEmptyDirectory(key)) return true;
    CGitListing listing;
    const git_oid id = ObjectOf(key);
    git_tree* tree = nullptr;
    if (git_tree_lookup(&tree, repository_.get(), &id) != 0) {
      // Reported in the directory's place: its files are not lost silently.
      const std::string error = GitErrorText();
      listing.AddError("", 0, error.c_str());
      listing.Visit(visit);
      return true;
    }
    const std::size_t count = git_tree_entrycount(tree);
    for (std::size_t i = 0; i < count; ++i) {
      const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
      const char* name = git_tree_entry_name(entry);
      const std::size_t length = std::strlen(name);
      if (IsBadEntryName(name, length)) {
        listing.AddError(name, length, kBadName);
        continue;
      }
      bool isDirectory;
      CEntryKey entryKey;
      if (WalkedAs(entry, &isDirectory, &entryKey))
        listing.Add(name, length, isDirectory, entryKey);
    }
    listing.Visit(visit);
    git_tree_free(tree);
    return true;
  }

  bool IdentifyDirectory(const char*, const CEntryKey&,
                         std::optional<platform::FileIdentity>*) override {
    return true;  // two equal sub-trees are still two directories
  }

  std::unique_ptr<CByteStream> OpenFile(const std::string&, const CEntryKey& key, CReadError* error,
                                        bool*) override {
    git_odb* odb = readers_->Acquire(&error->text);
    if (odb == nullptr) return nullptr;
    const git_oid id = ObjectOf(key);
    git_odb_object* blob = nullptr;
    if (git_odb_read(&blob, odb, &id) != 0) {
      // libgit2's message is this thread's own, so it is taken here.
      error->text = GitErrorText();
      readers_->Release(odb);
      return nullptr;
    }
    if (git_odb_object_type(blob) != GIT_OBJECT_BLOB) {
      git_odb_object_free(blob);
      readers_->Release(odb);
      error->text = "the git object is not a file";
      return nullptr;
    }
    return std::make_unique<CBlobStream>(blob, *readers_, odb);
  }

 private:
  // Finds the walked path in `tree`, the tree of the revision.
  bool FindRootIn(git_tree* tree, const std::string& path, const std::string& revision,
                  std::string* error) {
    const std::string& relative = repository_.relativePath();
    rootIsWalked_ = true;
    rootIsDirectory_ = true;
    if (relative.empty()) {
      rootKey_ = KeyOf(git_tree_id(tree));
      return true;
    }
    git_tree_entry* entry = nullptr;
    if (git_tree_entry_bypath(&entry, tree, relative.c_str()) != 0) {
      *error = "\"" + path + "\" is not in the tree of \"" + revision + "\" (/git:REVISION)";
      return false;
    }
    rootName_ = git_tree_entry_name(entry);
    rootIsWalked_ = WalkedAs(entry, &rootIsDirectory_, &rootKey_);
    git_tree_entry_free(entry);
    return true;
  }

  CGitRepository repository_;
  std::unique_ptr<CObjectReaders> readers_;
  bool rootIsWalked_ = false;
  bool rootIsDirectory_ = false;
  std::string rootName_;
  CEntryKey rootKey_;
};

}  // namespace

std::unique_ptr<CSource> OpenGitTreeSource(const std::string& path, const std::string& revision,
                                           std::string* error) {
  auto source = std::make_unique<CGitTreeSource>();
  if (!source->Open(path, revision, error)) return nullptr;
  return source;
}
