// Path tests and joins on POSIX, with '/' as the separator.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

namespace {

// Removes the last component of `path` for a ".." of the appended part;
// returns false when there is none to remove, so the ".." must be kept.
bool PopComponent(std::string& path) {
  for (;;) {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return !path.empty();  // ".." at the root stays at the root
    std::size_t start = end;
    while (start > 0 && path[start - 1] != '/') --start;
    const std::string_view last(path.data() + start, end - start);
    if (last == "..") return false;
    const bool wasDot = last == ".";
    path.resize(start);
    // Keep the root's slash; drop the one that separated the removed name.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (!wasDot) return true;
  }
}

void AppendComponent(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
}

}  // namespace

std::size_t GetCurrentDirectoryA(std::size_t size, char* buffer) {
  if (buffer == nullptr || size == 0) return 0;
  if (getcwd(buffer, size) != nullptr) return std::strlen(buffer);
  int error = errno;
  if (size >= 2) {
    buffer[0] = '.';
    buffer[1] = '\0';
  } else {
    buffer[0] = '\0';
  }
  errno = error;
  return 0;
}

bool PathIsRelativeA(const char* path) { return path == nullptr || path[0] != '/'; }

bool PathAppendA(char* buffer, const char* more) {
  if (buffer == nullptr || more == nullptr) {
    errno = EINVAL;
    return false;
  }
  const void* end = std::memchr(buffer, '\0', MAX_PATH);
  if (end == nullptr) {
    errno = ENAMETOOLONG;
    return false;
  }
  const std::size_t length = static_cast<const char*>(end) - buffer;
  std::string result(buffer, length);

  // A leading separator of the added part is not doubled: the part is always
  // taken relative to the buffer, as Windows does.
  std::string_view rest(more);
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  const bool trailingSlash = !rest.empty() && rest.back() == '/';

  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == ".." && PopComponent(result)) continue;
    AppendComponent(result, name);
  }
  if (result.empty() && length > 0)
    result.push_back('.');  // "a" + ".." leaves the directory itself
  if (trailingSlash && !result.empty() && result.back() != '/') result.push_back('/');

  if (result.size() + 1 > MAX_PATH) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return true;
}

bool PathFileExistsA(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0;
}

bool PathIsDirectoryA(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathIsSymbolicLink(const char* path) {
  struct stat st;
  return path != nullptr && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

const char* PathFindExtensionA(const char* path) {
  if (path == nullptr) return nullptr;
  const char* dot = nullptr;
  const char* p = path;
  for (; *p != '\0'; ++p) {
    if (*p == '/') {
      dot = nullptr;
    } else if (*p == '.') {
      dot = p;
    }
  }
  return dot != nullptr ? dot : p;
}

bool GetFileIdentity(const char* path, FileIdentity* id) {
  struct stat st;
  if (path == nullptr || id == nullptr || stat(path, &st) != 0) return false;
  id->device = static_cast<std::uint64_t>(st.st_dev);
  id->inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

}  // namespace platform
