// The paths and modes of a git index file, read by our own code: libgit2's
// index costs more to load than a whole walk of a large tree's listings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGitIndexFile {
 public:
  // Reads the index file at `path` (versions 2, 3 and 4); a missing file is
  // an empty index. Returns false with the reason in `*error` when the file
  // cannot be read or is not an index this reader knows.
  bool Read(const std::string& path, std::string* error);

  std::size_t size() const { return entries_.size(); }
  const char* path(std::size_t i) const { return paths_.data() + entries_[i].pathOffset; }
  std::uint32_t mode(std::size_t i) const { return entries_[i].mode; }

 private:
  bool Parse(const unsigned char* data, std::size_t size, std::string* error);

  struct Entry {
    std::size_t pathOffset;  // into paths_, NUL-terminated there
    std::uint32_t mode;
  };
  std::string paths_;
  std::vector<Entry> entries_;
};
