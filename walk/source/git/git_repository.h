// One open git repository through libgit2, and where the walked path lies in
// it. Only git/ knows libgit2.
#pragma once

#include <git2.h>

#include <string>

// Returns libgit2's message for the last failure on this thread.
std::string GitErrorText();

// The repository holding a path, open for the life of the object.
class CGitRepository {
 public:
  CGitRepository();
  ~CGitRepository();
  CGitRepository(const CGitRepository&) = delete;
  CGitRepository& operator=(const CGitRepository&) = delete;

  // Opens the repository holding `path`, searching upwards from it, and
  // notes where `path` lies in its working tree. Returns false with the text
  // of a usage error in `*error`.
  bool Open(const std::string& path, std::string* error);

  git_repository* get() const { return repository_; }
  bool bare() const { return git_repository_is_bare(repository_) != 0; }
  // The walked path relative to the top of the working tree, "/" between
  // its components: "" for the top itself (or for a bare repository).
  const std::string& relativePath() const { return relativePath_; }
  // True when the walked path names a directory.
  bool walksDirectory() const { return walksDirectory_; }

 private:
  git_repository* repository_ = nullptr;
  std::string relativePath_;
  bool walksDirectory_ = false;
};
