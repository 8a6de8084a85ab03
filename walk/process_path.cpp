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
#include <unordered_map>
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
  explicit CTreeWalk(CReporter& reporter)
      : reporter_(reporter),
        pipeline_(CountingThreadCount(), [this](CFileJob& job) { ShowFile(job); }) {}

  // Walks each of `roots` and everything the options ask for below it.
  void Run(const std::vector<CWalkRoot>& roots) {
    reporter_.RunStarted(roots.front().path);
    totals_.languages.resize(g_console.RunLanguages().size());
    NoteRootFiles(roots);
    for (const CWalkRoot& root : roots) WalkRoot(root);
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

  // A file given as a path, found again among the files of the directory
  // that holds it (by that directory's identity and the file's name), so
  // that it is counted once, where the walk reaches it first.
  struct RootFile {
    std::string name;
    bool counted = false;
  };

  // The per-level working storage lives on the heap, so a tree nested as
  // deep as paths allow cannot exhaust the stack.
  struct Level {
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(platform::MAX_PATH);
    std::vector<Subdirectory> subdirectories;
  };

  void NoteRootFiles(const std::vector<CWalkRoot>& roots);
  void WalkRoot(const CWalkRoot& root);
  void Walk(const char* path, const CSourceEntry& entry,
            const std::optional<platform::FileIdentity>& id);
  void QueueFilesOf(const char* path, const CSourceEntry& entry,
                    const std::optional<platform::FileIdentity>& id, Level& level);
  bool CountedAlready(const platform::FileIdentity& directory, const char* name);
  void WalkSubdirectories(Level& level);
  bool JoinEntryPath(char* buffer, const char* path, const char* name);
  bool CanList(const char* path, const CEntryKey& key);
  void ShowFile(CFileJob& job);

  CReporter& reporter_;
  CSource* source_ = nullptr;  // of the path being walked
  CRunTotals totals_;
  CLineStats directoryTotals_;  // of the files counted in the directory being shown
  // Every directory walked so far. A directory reached again, through a
  // link or another mount of it, is passed over: otherwise a link to an
  // ancestor walks in a circle, a link to "/" walks the whole system again
  // through every /proc/<pid>/cwd, and directories that each link twice to
  // the next are walked once per path, 2^n times.
  std::unordered_set<platform::FileIdentity, FileIdentityHash> walked_;
  // The paths walked so far as processed, for sources whose directories have
  // no identity: a path given twice is still walked once.
  std::unordered_set<std::string> walkedRoots_;
  // The files given as paths, by the directory that holds them.
  std::unordered_map<platform::FileIdentity, std::vector<RootFile>, FileIdentityHash> rootFiles_;
  CExcludeCursor excludes_{g_console.excludes ? *g_console.excludes : kNoPatterns};
  CCountPipeline pipeline_;
};

// Returns the directory that holds the file at `path`.
std::string ParentOf(const std::string& path) {
  std::size_t end = path.find_last_of(platform::kBackslashSeparates ? "/\\" : "/");
  if (end == std::string::npos) return ".";
  // The root keeps its separator ("/", "C:\\").
  if (end == 0 || (end > 0 && path[end - 1] == ':')) ++end;
  return path.substr(0, end);
}

// Notes the files among `roots`, so that a file given as a path and also
// listed in a directory walked is counted once.
void CTreeWalk::NoteRootFiles(const std::vector<CWalkRoot>& roots) {
  if (roots.size() < 2) return;
  for (const CWalkRoot& root : roots) {
    std::string name;
    bool isFile = false;
    root.source->FindRoot(root.path.c_str(), [&](const CSourceEntry& entry) {
      isFile = !entry.isDirectory && !entry.error;
      name = entry.name;
    });
    if (!isFile) continue;
    std::optional<platform::FileIdentity> directory;
    if (root.source->IdentifyDirectory(ParentOf(root.path).c_str(), CEntryKey(), &directory) &&
        directory)
      rootFiles_[*directory].push_back({name});
  }
}

// Tells whether the file `name` of the directory `directory` is a file given
// as a path that has been counted already; the first time it is asked, it
// is not, and it is counted from then on.
bool CTreeWalk::CountedAlready(const platform::FileIdentity& directory, const char* name) {
  auto files = rootFiles_.find(directory);
  if (files == rootFiles_.end()) return false;
  for (RootFile& file : files->second) {
    if (file.name != name) continue;
    if (file.counted) return true;
    file.counted = true;
    return false;
  }
  return false;
}

void CTreeWalk::WalkRoot(const CWalkRoot& root) {
  if (!walkedRoots_.insert(root.path).second) return;
  source_ = root.source;
  pipeline_.ReadFrom(*source_);
  const char* path = root.path.c_str();
  CSourceEntry entry;
  std::string name;
  if (!source_->FindRoot(path, [&](const CSourceEntry& found) {
        entry = found;
        name = found.name;
      }))
    return;
  entry.name = name.c_str();
  std::optional<platform::FileIdentity> id;
  if (entry.isDirectory) {
    if (source_->IdentifyDirectory(path, entry.key, &id) && id && !walked_.insert(*id).second)
      return;
  } else if (!rootFiles_.empty() && !entry.error) {
    std::optional<platform::FileIdentity> directory;
    if (source_->IdentifyDirectory(ParentOf(root.path).c_str(), CEntryKey(), &directory) &&
        directory && CountedAlready(*directory, entry.name))
      return;
  }
  pipeline_.Then(
      [this, path = root.path, typed = root.typed] { reporter_.PathStarted(path, typed); });
  Walk(path, entry, id);
}

// Walks the directory or the one file `entry` at `path`, whose identity (for
// a directory) is `id`.
void CTreeWalk::Walk(const char* path, const CSourceEntry& entry,
                     const std::optional<platform::FileIdentity>& id) {
  Level level;
  QueueFilesOf(path, entry, id, level);
  if (entry.isDirectory && (g_console.flags & OPT_SUBDIRS)) WalkSubdirectories(level);
}

void CTreeWalk::QueueFilesOf(const char* path, const CSourceEntry& root,
                             const std::optional<platform::FileIdentity>& id, Level& level) {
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
      // that lists it. A link to a directory is no directory to the
      // patterns, as git decides with lstat.
      if (noteSubdirectories && entry.name[0] != '.' &&
          !excludes_.Excludes(entry.name, !entry.isLink) &&
          JoinEntryPath(level.buffer.get(), path, entry.name) &&
          CanList(level.buffer.get(), entry.key))
        level.subdirectories.push_back({level.buffer.get(), entry.name, entry.key});
      return;
    }
    const SourceLanguage language = FindSourceLanguage(entry.name);
    if (language == LANGUAGE_NONE) return;
    const CLanguage* syntax = g_console.RunLanguages().Syntax(language);
    if (!isDirectory) {
      pipeline_.Count(path, entry.name, entry.key, language, syntax);
    } else if (!excludes_.Excludes(entry.name, false) &&
               !(!rootFiles_.empty() && id && CountedAlready(*id, entry.name)) &&
               JoinEntryPath(level.buffer.get(), path, entry.name)) {
      pipeline_.Count(level.buffer.get(), entry.name, entry.key, language, syntax);
    }
  };
  if (isDirectory) {
    bool listed = source_->ListDirectory(path, root.key, visit);
    if (!listed && platform::OutOfFileHandles()) {
      // The files being counted hold the descriptors: once they are done,
      // the listing is tried again, as a run on one thread would list it.
      pipeline_.Drain();
      listed = source_->ListDirectory(path, root.key, visit);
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
    if (!source_->IdentifyDirectory(subdirectory.path.c_str(), subdirectory.key, &id)) continue;
    if (id && !walked_.insert(*id).second) continue;
    // The patterns follow the walk by name.
    excludes_.Enter(subdirectory.name.c_str());
    Walk(subdirectory.path.c_str(),
         CSourceEntry{subdirectory.name.c_str(), true, false, nullptr, subdirectory.key}, id);
    excludes_.Leave();
  }
}

// Puts `path` joined with `name` into `buffer` (of MAX_PATH bytes). An entry
// whose path does not fit is reported and passed over: it is never cut into
// another path. The walk's own paths fit the buffer, but the root may not:
// Windows reaches a directory of a longer path through "\\?\".
bool CTreeWalk::JoinEntryPath(char* buffer, const char* path, const char* name) {
  const std::size_t length = std::strlen(path);
  if (length < platform::MAX_PATH) {
    std::memcpy(buffer, path, length + 1);
    if (platform::PathAppendA(buffer, name)) return true;
  }
  std::string joined = JoinWithSeparator(path, name);
  joined.resize(std::min(joined.size(), platform::MAX_PATH - 1));
  pipeline_.Then([this, joined] { reporter_.FileFailed(joined, "File name too long"); });
  return false;
}

// Tells whether the sub-directory at `path` can be listed. One that cannot
// is told to the reporter now, among the entries of the directory that lists
// it: by the time the walk enters it, that directory has been shown. Wanting
// descriptors is no answer: the listing itself waits for them.
bool CTreeWalk::CanList(const char* path, const CEntryKey& key) {
  CReadError why;
  if (source_->CanListDirectory(path, key, &why) || platform::IsOutOfFileHandles(why.code))
    return true;
  pipeline_.Then([this, named = std::string(path), message = platform::ErrorDescription(why.code)] {
    reporter_.DirectoryUnlisted(named, message);
  });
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

void ProcessPaths(const std::vector<CWalkRoot>& roots, CReporter& reporter) {
  CTreeWalk walk(reporter);
  walk.Run(roots);
}

void ProcessPath(const char* path, CReporter& reporter, CSource& source) {
  ProcessPaths({{path, path, &source}}, reporter);
}
