// Helpers shared by the tests.
#include "test_util.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Gives POSIX tests their temporary directories, file helpers and child processes. RunProgram is
// the centre: it forks, wires the child's output to pipes, drains them and only then collects the
// exit status; RunQuorrel and OtherUserDir::Run both go through it. OtherUserDir builds on a
// ScopedTempDir under /tmp, copies the program in and widens the permissions. Files a test adds
// later need another OpenToOtherUser call before the other user can count on reading them.
ScopedTempDir::ScopedTempDir() : ScopedTempDir(fs::temp_directory_path().string()) {}

ScopedTempDir::ScopedTempDir(const std::string& parent) {
  // mkdtemp overwrites the X's in place, so the pattern must be writable and afterwards holds the
  // real name.
  std::string pattern = (fs::path(parent) / "quorrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + parent);
  path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
  // The error_code overloads keep filesystem errors from throwing out of the destructor.
  std::error_code ec;
  // Tests may leave unreadable directories behind; open them up first.
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a directory only when it is incremented, so the bits added here take
    // effect in time. Links are left out because the change would reach their target.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
  if (ec) {
    // The last resort; a directory it cannot remove either harms no later test.
    const int status =
        std::system(("chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'").c_str());
    static_cast<void>(status);
  }
}

std::string ScopedTempDir::Join(const std::string& relative) const {
  return path_ + "/" + relative;
}

void MakeDirs(const std::string& path) { fs::create_directories(path); }

void WriteFile(const std::string& path, const std::string& contents) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RunningAsRoot() { return geteuid() == 0; }

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (options.stdoutUnwritable) {
      int fd =
          open(options.stdoutPath.empty() ? "/dev/null" : options.stdoutPath.c_str(), O_RDONLY);
      dup2(fd, 1);
    } else if (!options.stdoutPath.empty()) {
      int fd = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
    } else {
      dup2(outPipe[1], 1);
    }
    dup2(errPipe[1], 2);
    // The child must drop its own copy of the read end too, or a write after the parent closed its
    // end would still find a reader.
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    // _exit skips the exit handlers and stdio buffers inherited from the test process. 126 reports
    // a failed chdir, 127 below a failed exec.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(126);
    std::vector<std::string> all;
    if (options.unprivileged && geteuid() == 0) {
      all = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
    } else {
      all = {program};
    }
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not change from here on.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, the reads below would never see the end of the output.
  close(outPipe[1]);
  close(errPipe[1]);
  if (options.stdoutClosed) {
    close(outPipe[0]);
    outPipe[0] = -1;
  }
  RunResult result;
  // poll ignores negative descriptors, so -1 marks a stream that is closed or finished.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = outPipe[0] < 0 ? 1 : 2;
  char buffer[65536];
  while (open > 0) {
    // Both pipes are served together, as a child blocked on one full pipe would never finish the
    // other.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // Reaped after draining, since a child stuck on a full pipe would never exit.
  waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

RunResult RunQuorrel(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(QUORREL_BINARY, args, options);
}

// dir_ must be initialised before program_, whose path is made from it.
OtherUserDir::OtherUserDir() : dir_("/tmp"), program_(dir_.Join("quorrel")) {
  WriteFile(program_, ReadWholeFile(QUORREL_BINARY));
  OpenToOtherUser();
}

void OtherUserDir::OpenToOtherUser() const {
  const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(path(), readable | enterable, fs::perm_options::add);
  for (const auto& entry : fs::recursive_directory_iterator(path())) {
    if (entry.is_symlink()) continue;
    // Only directories and the program copy gain execute bits: a 0600 data file becomes 0644, the
    // program 0755.
    const bool enter = entry.is_directory() || entry.path() == program_;
    fs::permissions(entry.path(), enter ? readable | enterable : readable, fs::perm_options::add);
  }
}

RunResult OtherUserDir::Run(const std::vector<std::string>& command) const {
  RunOptions options;
  options.unprivileged = true;
  return RunProgram(command.front(), {command.begin() + 1, command.end()}, options);
}
