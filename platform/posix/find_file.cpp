// Directory listing on POSIX: a whole directory is read and sorted at once, so
// listings are reproducible and no descriptor stays open during a walk.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "util/ascii.h"

namespace platform {

namespace {

struct Entry {
  std::uint32_t nameOffset;  // into Listing::names, NUL-terminated there
  bool isDirectory;          // what it leads to, links followed
  bool isLink;
};

// The entries of one listing. Names share one arena, so a directory of many
// entries costs little more than its names.
struct Listing {
  std::vector<char> names;
  std::vector<Entry> entries;
  std::size_t next = 0;

  void Add(std::string_view name, bool isDirectory, bool isLink = false) {
    if (names.size() + name.size() + 1 > std::numeric_limits<std::uint32_t>::max()) return;
    entries.push_back({static_cast<std::uint32_t>(names.size()), isDirectory, isLink});
    names.insert(names.end(), name.begin(), name.end());
    names.push_back('\0');
  }
  const char* Name(const Entry& entry) const { return names.data() + entry.nameOffset; }
};

// Sets `*isDirectory` for a file or a directory, links followed; returns false
// for anything else (FIFOs, sockets, devices, dangling links), which is never
// listed because opening it could block or read a device.
bool ClassifyMode(mode_t mode, bool* isDirectory) {
  if (S_ISDIR(mode)) {
    *isDirectory = true;
    return true;
  }
  if (S_ISREG(mode)) {
    *isDirectory = false;
    return true;
  }
  return false;
}

bool ClassifyEntry(int directoryFd, const dirent* entry, bool* isDirectory, bool* isLink) {
  *isLink = entry->d_type == DT_LNK;
  switch (entry->d_type) {
    case DT_DIR:
      *isDirectory = true;
      return true;
    case DT_REG:
      *isDirectory = false;
      return true;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st;
      if (entry->d_type == DT_UNKNOWN) {
        if (fstatat(directoryFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        *isLink = S_ISLNK(st.st_mode);
        if (!*isLink) return ClassifyMode(st.st_mode, isDirectory);
      }
      if (fstatat(directoryFd, entry->d_name, &st, 0) != 0) return false;
      return ClassifyMode(st.st_mode, isDirectory);
    }
    default:
      return false;
  }
}

// Returns the directory that `pattern` lists whole ("DIR/*.*" or "DIR/*"),
// or false when the pattern names one path.
bool DirectoryOfPattern(std::string_view pattern, std::string* directory) {
  std::string_view dir;
  if (pattern.ends_with("/*.*")) {
    dir = pattern.substr(0, pattern.size() - 4);
  } else if (pattern.ends_with("/*")) {
    dir = pattern.substr(0, pattern.size() - 2);
  } else if (pattern == "*.*" || pattern == "*") {
    dir = ".";
  } else {
    return false;
  }
  // Without its slash, a directory whose path takes all but the last byte
  // a path may have can still be opened.
  directory->assign(dir.empty() ? "/" : dir);
  return true;
}

bool ReadDirectory(const std::string& directory, Listing* listing) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  const int fd = dirfd(dir);
  bool hasDot = false;
  bool hasDotDot = false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;  // the end, or an error: keep what was read
    bool isDirectory = false;
    bool isLink = false;
    if (ClassifyEntry(fd, entry, &isDirectory, &isLink))
      listing->Add(entry->d_name, isDirectory, isLink);
    if (std::strcmp(entry->d_name, ".") == 0) hasDot = true;
    if (std::strcmp(entry->d_name, "..") == 0) hasDotDot = true;
  }
  closedir(dir);
  // A directory that has been removed (the working directory of a run, say)
  // reads empty; it still stands for itself and its parent.
  if (!hasDot) listing->Add(".", true);
  if (!hasDotDot) listing->Add("..", true);
  std::sort(listing->entries.begin(), listing->entries.end(),
            [listing](const Entry& a, const Entry& b) {
              return ListingNameLess(listing->Name(a), listing->Name(b));
            });
  return true;
}

bool ReadSinglePath(std::string_view path, Listing* listing) {
  struct stat st;
  bool isDirectory = false;
  if (stat(std::string(path).c_str(), &st) != 0) return false;
  if (!ClassifyMode(st.st_mode, &isDirectory)) {
    errno = ENOENT;
    return false;
  }
  std::string_view name = path;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  std::size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos && name.size() > 1) name.remove_prefix(slash + 1);
  listing->Add(name, isDirectory);
  return true;
}

void Fill(const Listing& listing, const Entry& entry, WIN32_FIND_DATAA* data) {
  data->dwFileAttributes = (entry.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL) |
                           (entry.isLink ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
  const char* name = listing.Name(entry);
  std::size_t length = std::min(std::strlen(name), sizeof data->cFileName - 1);
  std::memcpy(data->cFileName, name, length);
  data->cFileName[length] = '\0';
}

}  // namespace

// Orders names as NTFS does (ASCII letters compared as upper case), with the
// raw bytes deciding between names that differ in case only.
bool ListingNameLess(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (std::size_t i = 0;; ++i) {
    unsigned char cx = AsciiUpper(x[i]);
    unsigned char cy = AsciiUpper(y[i]);
    if (cx != cy) return cx < cy;
    if (x[i] == '\0') break;
  }
  return std::strcmp(a, b) < 0;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) {
    errno = EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  auto* listing = new Listing;
  std::string directory;
  bool read = DirectoryOfPattern(pattern, &directory) ? ReadDirectory(directory, listing)
                                                      : ReadSinglePath(pattern, listing);
  if (!read || listing->entries.empty()) {
    int error = read ? ENOENT : errno;
    delete listing;
    errno = error;
    return INVALID_HANDLE_VALUE;
  }
  Fill(*listing, listing->entries[0], data);
  listing->next = 1;
  return listing;
}

bool FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || data == nullptr) {
    errno = EINVAL;
    return false;
  }
  auto* listing = static_cast<Listing*>(handle);
  if (listing->next >= listing->entries.size()) {
    errno = ENOENT;
    return false;
  }
  Fill(*listing, listing->entries[listing->next++], data);
  return true;
}

bool FindFileEntry(const char* path, WIN32_FIND_DATAA* data) {
  if (path == nullptr || data == nullptr) {
    errno = EINVAL;
    return false;
  }
  Listing listing;
  if (!ReadSinglePath(path, &listing)) return false;
  Fill(listing, listing.entries[0], data);
  return true;
}

bool CanListDirectory(const char* path, int* error) {
  DIR* dir = opendir(path);
  if (dir == nullptr) {
    *error = errno;
    return false;
  }
  closedir(dir);
  return true;
}

void FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  delete static_cast<Listing*>(handle);
}

}  // namespace platform
