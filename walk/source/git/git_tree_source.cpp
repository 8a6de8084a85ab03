// /git:REVISION: a tree of a repository, listed and read straight from its
// object database; nothing is checked out.
#include "walk/source/git/git_tree_source.h"

#include <git2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "walk/source/git/blob_budget.h"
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

// The bytes of blobs that may be in memory at once, whatever the number of
// threads: with the reader's own buffers and libgit2's caches and windows, a
// run stays within a few tens of megabytes.
constexpr std::uint64_t kBlobBudget = 16 << 20;
// The windows of pack files mapped at once: one window's size, and all of
// them together.
constexpr std::size_t kPackWindow = 4 << 20;
constexpr std::size_t kPackWindowsMapped = 16 << 20;

// A blob, whole in memory as libgit2 reads it, as a byte stream. It keeps
// the database it was read from, and its share of the budget, until it goes.
class CBlobStream : public CByteStream {
 public:
  CBlobStream(git_odb_object* blob, CObjectReaders& readers, git_odb* odb, CBlobBudget& budget,
              std::uint64_t share)
      : blob_(blob), readers_(readers), odb_(odb), budget_(budget), share_(share) {}
  ~CBlobStream() override {
    git_odb_object_free(blob_);
    budget_.Release(share_);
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
  CBlobBudget& budget_;
  std::uint64_t share_;
  bool read_ = false;
};

// libgit2 keeps a descriptor open for every pack it has read from, without
// bound, and a pack it cannot open makes its objects "not found": under a
// low open-file limit, a run counted some files and lost the rest, others
// each time. The packs get what the counting threads and the walk leave of
// the limit; libgit2 closes the pack used least recently to stay within it.
// Returns how many packs may be open at once, SIZE_MAX for no limit.
std::size_t FitPacksToDescriptors() {
  constexpr std::size_t kKept = 3;  // the walk's own, and the libraries' pipes
  const std::size_t handles = platform::FreeFileHandles();
  if (handles == SIZE_MAX) return SIZE_MAX;
  const std::size_t threads =
      std::max<std::size_t>(1, std::min<std::size_t>(platform::AvailableProcessorCount(),
                                                     handles > kKept ? handles - kKept : 1));
  const std::size_t packs = handles > kKept + threads ? handles - kKept - threads : 1;
  git_libgit2_opts(GIT_OPT_SET_MWINDOW_FILE_LIMIT, packs);
  return packs;
}

// Returns the number of pack files in the object database at `objects`.
std::size_t CountPackFiles(const std::string& objects) {
  std::size_t count = 0;
  auto data = std::make_unique<platform::WIN32_FIND_DATAA>();
  const std::string pattern = objects + "/pack/*.*";
  platform::HANDLE find = platform::FindFirstFileA(pattern.c_str(), data.get());
  if (find == platform::INVALID_HANDLE_VALUE) return 0;
  do {
    count += std::string_view(data->cFileName).ends_with(".pack");
  } while (platform::FindNextFileA(find, data.get()));
  platform::FindClose(find);
  return count;
}

// Raises std::bad_alloc when libgit2's last failure on this thread was for
// want of memory (an allocation, or a window of a pack that could not be
// mapped): the run ends there, as for any allocation that fails.
void ThrowIfOutOfMemory(int savedErrno) {
  const git_error* last = git_error_last();
  if (last == nullptr) return;
  if (last->klass == GIT_ERROR_NOMEMORY || (last->klass == GIT_ERROR_OS && savedErrno == ENOMEM))
    throw std::bad_alloc();
}

// True when libgit2's last failure on this thread came from the limit of open
// files, whatever it made of it: a pack it could not open for want of a
// descriptor reads as an object not found. `savedErrno` is errno as the
// failed call left it.
bool FailedForWantOfDescriptors(int savedErrno) {
  if (platform::IsOutOfFileHandles(savedErrno)) return true;
  const git_error* last = git_error_last();
  if (last == nullptr || last->klass != GIT_ERROR_OS || last->message == nullptr) return false;
  const std::string message = last->message;
  return message.find(std::strerror(EMFILE)) != std::string::npos ||
         message.find(std::strerror(ENFILE)) != std::string::npos;
}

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

// Returns the position of the ":" that ends the revision of a "REV:PATH"
// (the first one outside the braces of "^{...}" and "@{...}"), or npos.
std::size_t TreePathColon(const std::string& revision) {
  int depth = 0;
  for (std::size_t i = 0; i < revision.size(); ++i) {
    if (revision[i] == '{') ++depth;
    if (revision[i] == '}' && depth > 0) --depth;
    if (revision[i] == ':' && depth == 0) return i;
  }
  return std::string::npos;
}

// Returns the hex id of the commit that `object` is or stands for, or "".
std::string CommitOf(git_object* object) {
  git_object* commit = nullptr;
  if (git_object_peel(&commit, object, GIT_OBJECT_COMMIT) != 0) return "";
  char hex[72];  // the 40 digits of SHA-1 or the 64 of SHA-256, and a NUL
  git_oid_tostr(hex, sizeof hex, git_object_id(commit));
  git_object_free(commit);
  return hex;
}

// Tells what `revision`, which names `target`, names: its commit, and for
// "REV:PATH" the commit of REV and the PATH.
CGitRevision DescribeRevision(git_repository* repository, git_object* target,
                              const std::string& revision) {
  CGitRevision found;
  const std::size_t colon = TreePathColon(revision);
  if (colon == std::string::npos) {
    found.commit = CommitOf(target);
    return found;
  }
  // ":PATH" alone names the index, where no commit stands behind the tree.
  std::string treePath = revision.substr(colon + 1);
  while (!treePath.empty() && treePath.back() == '/') treePath.pop_back();
  while (treePath.rfind("./", 0) == 0) treePath.erase(0, 2);
  found.treePath = treePath;
  git_object* base = nullptr;
  if (colon > 0 && git_revparse_single(&base, repository, revision.substr(0, colon).c_str()) == 0) {
    found.commit = CommitOf(base);
    git_object_free(base);
  }
  return found;
}

class CGitTreeSource : public CSource {
 public:
  bool Open(const std::string& path, const std::string& revision, std::string* error,
            CGitRevision* named) {
    // The limits come first: the first tree the repository reads maps a
    // window of the size set then. Like git archive, blobs are not hashed again as they are read:
    // zlib's own check still catches a damaged object, and hashing would cost as much as the
    // reading.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    const std::size_t packsOpen = FitPacksToDescriptors();
    // The windows libgit2 maps of a pack stay resident as they are read:
    // by default a window is a gigabyte and they may take eight, so a run
    // over a large repository held much of its pack in memory.
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_SIZE, std::size_t{kPackWindow});
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_MAPPED_LIMIT, std::size_t{kPackWindowsMapped});
    // Every thread reads whole blobs: what one has freed must not stay with it.
    platform::ReturnLargeBlocksWhenFreed();
    if (!repository_.Open(path, error)) return false;
    git_repository* repository = repository_.get();
    git_object* target = nullptr;
    if (git_revparse_single(&target, repository, revision.c_str()) != 0) {
      *error = "unknown revision \"" + revision + "\" for /git:REVISION: " + GitErrorText();
      return false;
    }
    *named = DescribeRevision(repository, target, revision);
    if (!named->treePath.empty() && !repository_.relativePath().empty()) {
      const std::string& relative = repository_.relativePath();
      std::string up;
      for (std::size_t at = 0; at != std::string::npos; at = relative.find('/', at + 1))
        up += "../";
      named->treePath = up + named->treePath + "/" + relative;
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
      git_buf_dispose(&objects);  // whatever a failure left in it
      return false;
    }
    // When libgit2 must close packs to stay within the limit, it takes the
    // locks of two packs in either order on different threads, which can
    // deadlock: then one thread at a time reads from the packs (the counting
    // itself still runs on every thread).
    onePackReader_ = packsOpen < CountPackFiles(objects.ptr);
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
    CGitListing listing;
    std::string lookupError;  // the listing holds the message until it is visited
    ListTree(key, &lookupError,
             [&](const char* name, std::size_t length, bool isDirectory, const CEntryKey& entryKey,
                 const char* error) {
               if (error)
                 listing.AddError(name, length, error);
               else
                 listing.Add(name, length, isDirectory, entryKey);
             });
    listing.Visit(visit);
    return true;
  }

  // The tree's own order, git's, spares the sorting of the names.
  bool ListDirectoryInAnyOrder(const char*, const CEntryKey& key,
                               const CListingVisitor& visit) override {
    CSourceEntry visited;
    std::string lookupError;
    ListTree(key, &lookupError,
             [&](const char* name, std::size_t, bool isDirectory, const CEntryKey& entryKey,
                 const char* error) {
               visited.name = name;
               visited.isDirectory = isDirectory;
               visited.error = error;
               visited.key = entryKey;
               visit(visited);
             });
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
    // The blob's size, from its header, decides its share of the budget
    // before it is read; a header that cannot be read leaves the reading to
    // say why.
    std::size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    const std::uint64_t share =
        ReadingPacks([&] { return git_odb_read_header(&size, &type, odb, &id); }) == 0 ? size : 0;
    budget_.Acquire(share);
    git_odb_object* blob = nullptr;
    errno = 0;
    if (ReadingPacks([&] { return git_odb_read(&blob, odb, &id); }) != 0) {
      const int savedErrno = errno;
      budget_.Release(share);
      readers_->Release(odb);
      ThrowIfOutOfMemory(savedErrno);
      // libgit2's message is this thread's own, so it is taken here. A
      // failure for want of descriptors is tried again once another file is
      // done, as a file of the file system is.
      error->text = GitErrorText();
      if (FailedForWantOfDescriptors(savedErrno)) error->code = EMFILE;
      return nullptr;
    }
    if (git_odb_object_type(blob) != GIT_OBJECT_BLOB) {
      git_odb_object_free(blob);
      budget_.Release(share);
      readers_->Release(odb);
      error->text = "the git object is not a file";
      return nullptr;
    }
    return std::make_unique<CBlobStream>(blob, *readers_, odb, budget_, share);
  }

 private:
  // Hands each entry of the tree `key` names, in the tree's order, to
  // `take` (name, length, isDirectory, key, error), as the walk is to take
  // it: an entry with a bad name and a tree that cannot be read (an entry
  // without a name, its message kept in `*lookupError`) carry an error;
  // links are left out.
  template <typename Take>
  void ListTree(const CEntryKey& key, std::string* lookupError, const Take& take) {
    if (IsEmptyDirectory(key)) return;
    const git_oid id = ObjectOf(key);
    git_tree* tree = nullptr;
    errno = 0;
    if (ReadingPacks([&] { return git_tree_lookup(&tree, repository_.get(), &id); }) != 0) {
      ThrowIfOutOfMemory(errno);
      // Reported in the directory's place: its files are not lost silently.
      *lookupError = GitErrorText();
      take("", 0, false, CEntryKey(), lookupError->c_str());
      return;
    }
    TakeTreeEntries(tree, take);
    git_tree_free(tree);
  }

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

  // Returns what `read` returns, called alone when one thread at a time
  // reads from the packs.
  template <typename Read>
  int ReadingPacks(Read read) {
    if (!onePackReader_) return read();
    std::lock_guard<std::mutex> lock(packReading_);
    return read();
  }

  CGitRepository repository_;
  std::unique_ptr<CObjectReaders> readers_;
  bool onePackReader_ = false;
  std::mutex packReading_;
  CBlobBudget budget_{kBlobBudget};
  bool rootIsWalked_ = false;
  bool rootIsDirectory_ = false;
  std::string rootName_;
  CEntryKey rootKey_;
};

}  // namespace

std::unique_ptr<CSource> OpenGitTreeSource(const std::string& path, const std::string& revision,
                                           std::string* error, CGitRevision* found) {
  auto source = std::make_unique<CGitTreeSource>();
  if (!source->Open(path, revision, error, found)) return nullptr;
  return source;
}
