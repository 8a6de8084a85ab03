// Opening the repository that holds the walked path, through libgit2.
#include "walk/source/git/git_repository.h"

#include <filesystem>
#include <system_error>

#include "platform/platform.h"

std::string GitErrorText() {
  const git_error* error = git_error_last();
  return error && error->message ? error->message : "unknown libgit2 error";
}

CGitRepository::CGitRepository() { git_libgit2_init(); }

CGitRepository::~CGitRepository() {
  git_repository_free(repository_);
  git_libgit2_shutdown();
}

namespace {

// Returns the directory that git's safe.directory names for the repository
// found from `start`: the top of its working tree, or a bare repository
// itself; `start` when libgit2 cannot tell.
std::string SafeDirectoryFor(const std::string& start) {
  git_buf found = GIT_BUF_INIT;
  if (git_repository_discover(&found, start.c_str(), 0, nullptr) != 0) return start;
  std::string directory = found.ptr;
  git_buf_dispose(&found);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  const std::string dotGit = "/.git";
  if (directory.size() > dotGit.size() &&
      directory.compare(directory.size() - dotGit.size(), dotGit.size(), dotGit) == 0)
    directory.resize(directory.size() - dotGit.size());
  return directory;
}

// Returns `path` with links and dot components resolved, or "" when it
// cannot be had.
std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(path, ec);
  return ec ? std::string() : canonical.string();
}

// Returns true when `directory` holds what git needs of a repository's own
// directory: HEAD, objects/ and refs/, and has no .git of its own (which git
// would take first). git takes such a directory as a bare repository even
// without a config file (a mirror copied as it is); libgit2's search does
// not, and would look for a repository above it instead.
bool LooksLikeGitDirectory(const std::string& directory) {
  std::error_code ec;
  const std::filesystem::path top(directory);
  return !std::filesystem::exists(top / ".git", ec) &&
         std::filesystem::is_regular_file(top / "HEAD", ec) &&
         std::filesystem::is_directory(top / "objects", ec) &&
         std::filesystem::is_directory(top / "refs", ec);
}

}  // namespace

bool CGitRepository::Open(const std::string& path, std::string* error) {
  walksDirectory_ = platform::PathIsDirectoryA(path.c_str());
  const std::string real = CanonicalPath(path);
  const std::string start =
      walksDirectory_ ? real : std::filesystem::path(real).parent_path().string();
  // The search stops at file system boundaries, as git's does; libgit2's
  // check that the repository belongs to this user stays on.
  const unsigned flags = walksDirectory_ && LooksLikeGitDirectory(real)
                             ? GIT_REPOSITORY_OPEN_BARE | GIT_REPOSITORY_OPEN_NO_SEARCH
                             : 0;
  const int result = git_repository_open_ext(&repository_, start.c_str(), flags, nullptr);
  // libgit2 1.5 reports a refusal for the owner as a configuration value
  // not found (safe.directory) rather than as GIT_EOWNER.
  const git_error* last = git_error_last();
  if (result == GIT_EOWNER ||
      (result == GIT_ENOTFOUND && last != nullptr && last->klass == GIT_ERROR_CONFIG)) {
    const std::string why = GitErrorText();
    *error = "/git: the repository holding \"" + path +
             "\" is not owned by current user, and libgit2 refuses it (" + why +
             "); \"git config --global --add safe.directory " + SafeDirectoryFor(start) +
             "\" allows it";
    return false;
  }
  if (result == GIT_ENOTFOUND) {
    *error = "\"" + path + "\" is not in a git repository (/git counts what one tracks)";
    return false;
  }
  if (result != 0) {
    *error = "/git: " + GitErrorText();
    return false;
  }
  // Where the repository has a working tree, the path is taken in it; a
  // bare repository is walked from its top, so the path must name it.
  const char* top = git_repository_workdir(repository_);
  if (top == nullptr) top = git_repository_path(repository_);
  std::string base = CanonicalPath(top);
  if (real == base) return true;
  if (!base.empty() && base.back() != '/') base += '/';
  // The repository's own directory (.git) is no part of its working tree.
  std::string own = CanonicalPath(git_repository_path(repository_));
  if (!own.empty() && own.back() != '/') own += '/';
  const bool inOwnDirectory = !bare() && (real + '/').compare(0, own.size(), own) == 0;
  if (base.empty() || real.compare(0, base.size(), base) != 0 || bare() || inOwnDirectory) {
    *error = "\"" + path + "\" is not in the working tree of the git repository at \"" + top + "\"";
    return false;
  }
  relativePath_ = real.substr(base.size());
  return true;
}
