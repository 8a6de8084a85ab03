// The walk: a directory's own files first, with its heading and count line,
// then each sub-directory, depth-first in listing order, each directory
// once. Files are counted on every processor the process may use, and their
// output still comes in walk order, each as soon as every file before it is
// done.
#include "walk/process_path.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/console.h"
#include "engine/count_file.h"
#include "platform/platform.h"
#include "walk/count_pipeline.h"
#include "walk/report.h"
#include "walk/source_file.h"

namespace {

// Returns `path` + separator + `name`, for a listing pattern or a message:
// it is never opened, so it may be longer than a path may be.
std::string JoinWithSeparator(const char* path, const char* name) {
  std::string joined = path;
  if (joined.empty() || joined.back() != platform::kPathSeparator)
    joined += platform::kPathSeparator;
  return joined + name;
}

struct FileIdentityHash {
  std::size_t operator()(const platform::FileIdentity& id) const {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

class CTreeWalk {
 public:
  explicit CTreeWalk(CLineStats& totals)
      : totals_(totals),
        pipeline_(platform::AvailableProcessorCount(),
                  [this](CFileJob& job) { ShowFile(job); }) {}

  // Walks `path` and everything the options ask for below it.
  void Start(const char* path) {
    platform::FileIdentity id;
    if (platform::GetFileIdentity(path, &id)) walked_.insert(id);
    Walk(path, platform::PathIsDirectoryA(path));
    // Here, not in the pipeline's destructor, an error raised by the last
    // files reaches the caller.
    pipeline_.Drain();
  }

 private:
  void Walk(const char* path, bool isDirectory);

  // The per-level working storage lives on the heap, so a tree nested as
  // deep as paths allow cannot exhaust the stack.
  struct Level {
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(platform::MAX_PATH);
    std::unique_ptr<platform::WIN32_FIND_DATAA> data =
        std::make_unique<platform::WIN32_FIND_DATAA>();
    // The sub-directories to enter, noted while the files were listed, so
    // that a directory is listed once.
    std::vector<std::string> subdirectories;
  };

  void QueueFilesOf(const char* path, bool isDirectory, Level& level);
  void WalkSubdirectories(const char* path, Level& level);
  bool JoinEntryPath(char* buffer, const char* path, const char* name);
  void ShowFile(CFileJob& job);

  CLineStats& totals_;
  std::int64_t directoryCount_ = 0;  // files counted in the directory being shown
  // Every directory walked so far. A directory reached again, through a
  // link or another mount of it, is passed over: otherwise a link to an
  // ancestor walks in a circle, a link to "/" walks the whole system again
  // through every /proc/<pid>/cwd, and directories that each link twice to
  // the next are walked once per path, 2^n times.
  std::unordered_set<platform::FileIdentity, FileIdentityHash> walked_;
  CCountPipeline pipeline_;
};

void CTreeWalk::Walk(const char* path, bool isDirectory) {
  Level level;
  QueueFilesOf(path, isDirectory, level);
  if (isDirectory && (g_console.flags & OPT_SUBDIRS)) WalkSubdirectories(path, level);
}

void CTreeWalk::QueueFilesOf(const char* path, bool isDirectory, Level& level) {
  // Whatever is queued is handed over before a listing, which may be slow:
  // files already found are counted, and shown, meanwhile.
  pipeline_.Publish();
  platform::HANDLE find = platform::INVALID_HANDLE_VALUE;
  if (isDirectory) {
    find = platform::FindFirstFileA(JoinWithSeparator(path, "*.*").c_str(), level.data.get());
    if (find == platform::INVALID_HANDLE_VALUE) return;
  } else if (!platform::FindFileEntry(path, level.data.get())) {
    return;
  }
  pipeline_.Then([this, heading = std::string(path)] {
    directoryCount_ = 0;
    g_console.Print("Processing path: %s\n\n", heading.c_str());
  });
  const bool noteSubdirectories = isDirectory && (g_console.flags & OPT_SUBDIRS);
  do {
    const platform::WIN32_FIND_DATAA& entry = *level.data;
    if (entry.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) {
      // Directories whose names begin with a dot (".", "..", ".git") are
      // never entered.
      if (noteSubdirectories && entry.cFileName[0] != '.')
        level.subdirectories.emplace_back(entry.cFileName);
      continue;
    }
    if (!IsSourceFile(entry.cFileName)) continue;
    if (!isDirectory) {
      pipeline_.Count(path, entry.cFileName);
    } else if (JoinEntryPath(level.buffer.get(), path, entry.cFileName)) {
      pipeline_.Count(level.buffer.get(), entry.cFileName);
    }
  } while (isDirectory && platform::FindNextFileA(find, level.data.get()));
  if (isDirectory) platform::FindClose(find);
  pipeline_.Then([this] {
    g_console.PrintLevel(DISPLAY_VERBOSE, "%" PRId64 " file(s) processed.", directoryCount_);
    g_console.Print("\n\n");
  });
}

void CTreeWalk::WalkSubdirectories(const char* path, Level& level) {
  for (const std::string& name : level.subdirectories) {
    if (!JoinEntryPath(level.buffer.get(), path, name.c_str())) continue;
    platform::FileIdentity id;
    if (!platform::GetFileIdentity(level.buffer.get(), &id)) continue;
    if (!walked_.insert(id).second) continue;
    Walk(level.buffer.get(), true);
  }
}

// Puts `path` joined with `name` into `buffer`. An entry whose path does not
// fit is reported and passed over: it is never cut into another path.
bool CTreeWalk::JoinEntryPath(char* buffer, const char* path, const char* name) {
  std::strcpy(buffer, path);
  if (platform::PathAppendA(buffer, name)) return true;
  std::string joined = JoinWithSeparator(path, name);
  joined.resize(std::min(joined.size(), platform::MAX_PATH - 1));
  pipeline_.Then([joined] { g_console.PrintError("%s: %s", joined.c_str(), "File name too long"); });
  return false;
}

void CTreeWalk::ShowFile(CFileJob& job) {
  if (!job.counted) {
    ReportFileError(job.path.c_str(), job.error);
    return;
  }
  ++totals_.files;
  ++directoryCount_;
  if (g_console.displayLevel == DISPLAY_VERBOSE)
    PrintStats(job.name.c_str(), job.stats);
  else
    g_console.Print(".");
  AddStats(totals_, job.stats);
}

}  // namespace

void ProcessPath(const char* path, CLineStats& totals) {
  CTreeWalk walk(totals);
  walk.Start(path);
}
