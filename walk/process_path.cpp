// The walk: a directory's own files first, then each sub-directory,
// depth-first in listing order, each directory once. Files are counted on
// every processor the process may use, and the reporter still receives the
// events of the run in walk order, each as soon as every file before it is
// done.
#include "walk/process_path.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/reporter.h"
#include "walk/count_pipeline.h"
#include "walk/exclude_list.h"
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
  explicit CTreeWalk(CReporter& reporter)
      : reporter_(reporter),
        pipeline_(CountingThreadCount(),
                  [this](CFileJob& job) { ShowFile(job); }) {}

  // Walks `path` and everything the options ask for below it.
  void Start(const char* path) {
    reporter_.RunStarted(path);
    platform::FileIdentity id;
    if (platform::GetFileIdentity(path, &id)) walked_.insert(id);
    Walk(path, platform::PathIsDirectoryA(path));
    // Here, not in the pipeline's destructor, an error raised by the last
    // files reaches the caller.
    pipeline_.Drain();
    reporter_.RunFinished(totals_);
  }

 private:
  void Walk(const char* path, bool isDirectory);

  // The per-level working storage lives on the heap, so a tree nested as
  // deep as paths allow cannot exhaust the stack.
  struct Level {
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(platform::MAX_PATH);
    std::unique_ptr<platform::WIN32_FIND_DATAA> data =
        std::make_unique<platform::WIN32_FIND_DATAA>();
    // The paths of the sub-directories to enter, noted while the files were
    // listed, so that a directory is listed once.
    std::vector<std::string> subdirectories;
  };

  void QueueFilesOf(const char* path, bool isDirectory, Level& level);
  void WalkSubdirectories(Level& level);
  bool JoinEntryPath(char* buffer, const char* path, const char* name);
  void ShowFile(CFileJob& job);

  CReporter& reporter_;
  CRunTotals totals_;
  CLineStats directoryTotals_;  // of the files counted in the directory being shown
  // Every directory walked so far. A directory reached again, through a
  // link or another mount of it, is passed over: otherwise a link to an
  // ancestor walks in a circle, a link to "/" walks the whole system again
  // through every /proc/<pid>/cwd, and directories that each link twice to
  // the next are walked once per path, 2^n times.
  std::unordered_set<platform::FileIdentity, FileIdentityHash> walked_;
  CExcludeCursor excludes_{g_console.excludes};
  CCountPipeline pipeline_;
};

void CTreeWalk::Walk(const char* path, bool isDirectory) {
  Level level;
  QueueFilesOf(path, isDirectory, level);
  if (isDirectory && (g_console.flags & OPT_SUBDIRS)) WalkSubdirectories(level);
}

void CTreeWalk::QueueFilesOf(const char* path, bool isDirectory, Level& level) {
  // Whatever is queued is handed over before a listing, which may be slow:
  // files already found are counted, and shown, meanwhile.
  pipeline_.Publish();
  platform::HANDLE find = platform::INVALID_HANDLE_VALUE;
  if (isDirectory) {
    const std::string pattern = JoinWithSeparator(path, "*.*");
    find = platform::FindFirstFileA(pattern.c_str(), level.data.get());
    if (find == platform::INVALID_HANDLE_VALUE && platform::OutOfFileHandles()) {
      // The files being counted hold the descriptors: once they are done,
      // the listing is tried again, as a run on one thread would list it.
      pipeline_.Drain();
      find = platform::FindFirstFileA(pattern.c_str(), level.data.get());
    }
    if (find == platform::INVALID_HANDLE_VALUE) return;
  } else if (!platform::FindFileEntry(path, level.data.get())) {
    return;
  }
  pipeline_.Then([this, heading = std::string(path)] {
    directoryTotals_ = CLineStats();
    reporter_.DirectoryStarted(heading);
  });
  const bool noteSubdirectories = isDirectory && (g_console.flags & OPT_SUBDIRS);
  do {
    const platform::WIN32_FIND_DATAA& entry = *level.data;
    if (entry.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) {
      // Directories whose names begin with a dot (".", "..", ".git") are
      // never entered, nor are those an /exclude pattern leaves out. A path
      // that does not fit is reported here, among the files of the directory
      // that lists it.
      if (noteSubdirectories && entry.cFileName[0] != '.' &&
          !excludes_.Excludes(entry.cFileName, true) &&
          JoinEntryPath(level.buffer.get(), path, entry.cFileName))
        level.subdirectories.emplace_back(level.buffer.get());
      continue;
    }
    if (!IsSourceFile(entry.cFileName)) continue;
    if (!isDirectory) {
      pipeline_.Count(path, entry.cFileName);
    } else if (!excludes_.Excludes(entry.cFileName, false) &&
               JoinEntryPath(level.buffer.get(), path, entry.cFileName)) {
      pipeline_.Count(level.buffer.get(), entry.cFileName);
    }
  } while (isDirectory && platform::FindNextFileA(find, level.data.get()));
  if (isDirectory) platform::FindClose(find);
  pipeline_.Then([this] { reporter_.DirectoryFinished(directoryTotals_); });
}

void CTreeWalk::WalkSubdirectories(Level& level) {
  for (const std::string& subdirectory : level.subdirectories) {
    platform::FileIdentity id;
    if (!platform::GetFileIdentity(subdirectory.c_str(), &id)) continue;
    if (!walked_.insert(id).second) continue;
    // The patterns follow the walk by name, the last component of the path.
    excludes_.Enter(subdirectory.c_str() + subdirectory.rfind(platform::kPathSeparator) + 1);
    Walk(subdirectory.c_str(), true);
    excludes_.Leave();
  }
}

// Puts `path` joined with `name` into `buffer`. An entry whose path does not
// fit is reported and passed over: it is never cut into another path.
bool CTreeWalk::JoinEntryPath(char* buffer, const char* path, const char* name) {
  std::strcpy(buffer, path);
  if (platform::PathAppendA(buffer, name)) return true;
  std::string joined = JoinWithSeparator(path, name);
  joined.resize(std::min(joined.size(), platform::MAX_PATH - 1));
  pipeline_.Then([this, joined] { reporter_.FileFailed(joined, "File name too long"); });
  return false;
}

void CTreeWalk::ShowFile(CFileJob& job) {
  if (!job.counted) {
    reporter_.FileFailed(job.path, platform::ErrorDescription(job.error));
    return;
  }
  const SourceLanguage language = FindSourceLanguage(job.name.c_str());
  for (CLineStats* total : {&directoryTotals_, &totals_.summary, &totals_.languages[language]}) {
    ++total->files;
    AddStats(*total, job.stats);
  }
  reporter_.FileCounted(job.path, job.name, language, job.stats);
}

}  // namespace

void ProcessPath(const char* path, CReporter& reporter) {
  CTreeWalk walk(reporter);
  walk.Start(path);
}
