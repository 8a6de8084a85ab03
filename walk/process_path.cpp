// The walk: a directory's own files first, then each sub-directory,
// depth-first in listing order, each directory once. Listings and files come
// from a source: the file system, or a git repository. Files are counted on
// every processor the process may use, and the reporter still receives the
// events of the run in walk order, each as soon as every file before it is
// done.
#include "walk/process_path.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/exclude/exclude_list.h"
#include "walk/pipeline/count_pipeline.h"
#include "walk/report/reporter.h"
#include "walk/source/source.h"
#include "walk/source_language.h"

namespace {

// The patterns of a run without /exclude.
const CExcludeList kNoPatterns;

struct FileIdentityHash {
  std::size_t operator()(const platform::FileIdentity& id) const {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

class CTreeWalk {
 public:
  CTreeWalk(CReporter& reporter, CSource& source)
      : reporter_(reporter),
        source_(source),
        pipeline_(
            CountingThreadCount(), [this](CFileJob& job) { ShowFile(job); }, source) {}

  // Walks `path` and everything the options ask for below it.
  void Start(const char* path) {
    reporter_.RunStarted(path);
    CSourceEntry root;
    std::string rootName;
    totals_.languages.resize(g_console.RunLanguages().size());
    if (source_.FindRoot(path, [&](const CSourceEntry& entry) {
          root = entry;
          rootName = entry.name;
        })) {
      root.name = rootName.c_str();
      std::optional<platform::FileIdentity> id;
      if (root.isDirectory && source_.IdentifyDirectory(path, root.key, &id) && id)
        walked_.insert(*id);
      Walk(path, root);
    }
    // Here, not in the pipeline's destructor, an error raised by the last
    // files reaches the caller.
    pipeline_.Drain();
    reporter_.RunFinished(totals_);
  }

 private:
  // A sub-directory to enter, noted while the files were listed, so that a
  // directory is listed once.
  struct Subdirectory {
    std::string path;
    std::string name;
    CEntryKey key;
  };

  // The per-level working storage lives on the heap, so a tree nested as
  // deep as paths allow cannot exhaust the stack.
  struct Level {
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(platform::MAX_PATH);
    std::vector<Subdirectory> subdirectories;
  };

  void Walk(const char* path, const CSourceEntry& entry);
  void QueueFilesOf(const char* path, const CSourceEntry& entry, Level& level);
  void WalkSubdirectories(Level& level);
  bool JoinEntryPath(char* buffer, const char* path, const char* name);
  void ShowFile(CFileJob& job);

  CReporter& reporter_;
  CSource& source_;
  CRunTotals totals_;
  CLineStats directoryTotals_;  // of the files counted in the directory being shown
  // Every directory walked so far. A directory reached again, through a
  // link or another mount of it, is passed over: otherwise a link to an
  // ancestor walks in a circle, a link to "/" walks the whole system again
  // through every /proc/<pid>/cwd, and directories that each link twice to
  // the next are walked once per path, 2^n times.
  std::unordered_set<platform::FileIdentity, FileIdentityHash> walked_;
  CExcludeCursor excludes_{g_console.excludes ? *g_console.excludes : kNoPatterns};
  CCountPipeline pipeline_;
};

// Walks the directory or the one file `entry` at `path`.
void CTreeWalk::Walk(const char* path, const CSourceEntry& entry) {
  Level level;
  QueueFilesOf(path, entry, level);
  if (entry.isDirectory && (g_console.flags & OPT_SUBDIRS)) WalkSubdirectories(level);
}

void CTreeWalk::QueueFilesOf(const char* path, const CSourceEntry& root, Level& level) {
  // Whatever is queued is handed over before a listing, which may be slow:
  // files already found are counted, and shown, meanwhile.
  pipeline_.Publish();
  const bool isDirectory = root.isDirectory;
  const bool noteSubdirectories = isDirectory && (g_console.flags & OPT_SUBDIRS);
  // The heading is queued with the first entry, as a listing that fails
  // has none.
  bool headed = false;
  auto head = [&] {
    if (headed) return;
    headed = true;
    pipeline_.Then([this, heading = std::string(path)] {
      directoryTotals_ = CLineStats();
      reporter_.DirectoryStarted(heading);
    });
  };
  auto visit = [&](const CSourceEntry& entry) {
    head();
    if (entry.error) {
      // An entry without a name stands for the directory itself.
      std::string named = entry.name[0] ? JoinWithSeparator(path, entry.name) : std::string(path);
      pipeline_.Then([this, named = std::move(named), error = std::string(entry.error)] {
        reporter_.FileFailed(named, error);
      });
      return;
    }
    if (entry.isDirectory) {
      // Directories whose names begin with a dot (".", "..", ".git") are
      // never entered, nor are those an /exclude pattern leaves out. A path
      // that does not fit is reported here, among the files of the directory
      // that lists it.
      if (noteSubdirectories && entry.name[0] != '.' && !excludes_.Excludes(entry.name, true) &&
          JoinEntryPath(level.buffer.get(), path, entry.name))
        level.subdirectories.push_back({level.buffer.get(), entry.name, entry.key});
      return;
    }
    const SourceLanguage language = FindSourceLanguage(entry.name);
    if (language == LANGUAGE_NONE) return;
    const CLanguage* syntax = g_console.RunLanguages().Syntax(language);
    if (!isDirectory) {
      pipeline_.Count(path, entry.name, entry.key, language, syntax);
    } else if (!excludes_.Excludes(entry.name, false) &&
               JoinEntryPath(level.buffer.get(), path, entry.name)) {
      pipeline_.Count(level.buffer.get(), entry.name, entry.key, language, syntax);
    }
  };
  if (isDirectory) {
    bool listed = source_.ListDirectory(path, root.key, visit);
    if (!listed && platform::OutOfFileHandles()) {
      // The files being counted hold the descriptors: once they are done,
      // the listing is tried again, as a run on one thread would list it.
      pipeline_.Drain();
      listed = source_.ListDirectory(path, root.key, visit);
    }
    if (!listed) return;
  } else {
    visit(root);
  }
  head();  // a listing of no entries at all has one too
  pipeline_.Then([this] { reporter_.DirectoryFinished(directoryTotals_); });
}

void CTreeWalk::WalkSubdirectories(Level& level) {
  for (const Subdirectory& subdirectory : level.subdirectories) {
    std::optional<platform::FileIdentity> id;
    if (!source_.IdentifyDirectory(subdirectory.path.c_str(), subdirectory.key, &id)) continue;
    if (id && !walked_.insert(*id).second) continue;
    // The patterns follow the walk by name.
    excludes_.Enter(subdirectory.name.c_str());
    Walk(subdirectory.path.c_str(),
         CSourceEntry{subdirectory.name.c_str(), true, nullptr, subdirectory.key});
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
    if (job.absent) return;
    if (job.binary) {
      reporter_.FileSkipped(job.path, job.name);
      return;
    }
    reporter_.FileFailed(job.path, job.error.code == 0
                                       ? job.error.text
                                       : platform::ErrorDescription(job.error.code));
    return;
  }
  for (CLineStats* total :
       {&directoryTotals_, &totals_.summary, &totals_.languages[job.language]}) {
    ++total->files;
    AddStats(*total, job.stats);
  }
  reporter_.FileCounted(job.path, job.name, job.language, job.stats);
}

}  // namespace

void ProcessPath(const char* path, CReporter& reporter, CSource& source) {
  CTreeWalk walk(reporter, source);
  walk.Start(path);
}
