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
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/console.h"
#include "engine/count_file.h"
#include "platform/platform.h"
#include "walk/count_pipeline.h"
#include "walk/report.h"
#include "walk/source.h"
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
  CTreeWalk(CLineStats& totals, CSource& source)
      : totals_(totals),
        source_(source),
        pipeline_(platform::AvailableProcessorCount(),
                  [this](CFileJob& job) { ShowFile(job); }, source) {}

  // Walks `path` and everything the options ask for below it.
  void Start(const char* path) {
    CSourceEntry root;
    std::string rootName;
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
  }

 private:
  // A sub-directory to enter, noted while the files were listed, so that a
  // directory is listed once.
  struct Subdirectory {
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
  void WalkSubdirectories(const char* path, Level& level);
  bool JoinEntryPath(char* buffer, const char* path, const char* name);
  void ShowFile(CFileJob& job);

  CLineStats& totals_;
  CSource& source_;
  std::int64_t directoryCount_ = 0;  // files counted in the directory being shown
  // Every directory walked so far. A directory reached again, through a
  // link or another mount of it, is passed over: otherwise a link to an
  // ancestor walks in a circle, a link to "/" walks the whole system again
  // through every /proc/<pid>/cwd, and directories that each link twice to
  // the next are walked once per path, 2^n times.
  std::unordered_set<platform::FileIdentity, FileIdentityHash> walked_;
  CCountPipeline pipeline_;
};

// Walks the directory or the one file `entry` at `path`.
void CTreeWalk::Walk(const char* path, const CSourceEntry& entry) {
  Level level;
  QueueFilesOf(path, entry, level);
  if (entry.isDirectory && (g_console.flags & OPT_SUBDIRS)) WalkSubdirectories(path, level);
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
      directoryCount_ = 0;
      g_console.Print("Processing path: %s\n\n", heading.c_str());
    });
  };
  auto visit = [&](const CSourceEntry& entry) {
    head();
    if (entry.error) {
      // An entry without a name stands for the directory itself.
      std::string named = entry.name[0] ? JoinWithSeparator(path, entry.name) : std::string(path);
      pipeline_.Then([named = std::move(named), error = std::string(entry.error)] {
        g_console.PrintError("%s: %s", named.c_str(), error.c_str());
      });
      return;
    }
    if (entry.isDirectory) {
      // Directories whose names begin with a dot (".", "..", ".git") are
      // never entered.
      if (noteSubdirectories && entry.name[0] != '.')
        level.subdirectories.push_back({entry.name, entry.key});
      return;
    }
    if (!IsSourceFile(entry.name)) return;
    if (!isDirectory) {
      pipeline_.Count(path, entry.name, entry.key);
    } else if (JoinEntryPath(level.buffer.get(), path, entry.name)) {
      pipeline_.Count(level.buffer.get(), entry.name, entry.key);
    }
  };
  if (isDirectory) {
    if (!source_.ListDirectory(path, root.key, visit)) return;
  } else {
    visit(root);
  }
  head();  // a listing of no entries at all has one too
  pipeline_.Then([this] {
    g_console.PrintLevel(DISPLAY_VERBOSE, "%" PRId64 " file(s) processed.", directoryCount_);
    g_console.Print("\n\n");
  });
}

void CTreeWalk::WalkSubdirectories(const char* path, Level& level) {
  for (const Subdirectory& subdirectory : level.subdirectories) {
    if (!JoinEntryPath(level.buffer.get(), path, subdirectory.name.c_str())) continue;
    std::optional<platform::FileIdentity> id;
    if (!source_.IdentifyDirectory(level.buffer.get(), subdirectory.key, &id)) continue;
    if (id && !walked_.insert(*id).second) continue;
    Walk(level.buffer.get(), CSourceEntry{subdirectory.name.c_str(), true, nullptr, subdirectory.key});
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
    if (job.absent) return;
    if (job.error == 0)
      g_console.PrintError("%s: %s", job.path.c_str(), job.errorText.c_str());
    else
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

void ProcessPath(const char* path, CLineStats& totals, CSource& source) {
  CTreeWalk walk(totals, source);
  walk.Start(path);
}
