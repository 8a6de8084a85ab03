// The walk over a change: both trees side by side in the walk's order, by
// its rules (sub-directories with /subdirs, no directory whose name begins
// with a dot, the /exclude patterns, the counted extensions), then the
// changed files counted on every processor and shown in walk order.
#include "walk/process_change.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/console.h"
#include "engine/language/lexer.h"
#include "engine/line_classes.h"
#include "platform/platform.h"
#include "walk/exclude/exclude_list.h"
#include "walk/pipeline/count_pipeline.h"
#include "walk/source_language.h"

namespace {

// The patterns of a run without /exclude.
const CExcludeList kNoPatterns;

// One event of the walk, in walk order; a file's is filled in by a worker.
struct CChangeStep {
  enum class Kind { kHeading, kFile, kFailed, kFinished };
  Kind kind = Kind::kHeading;
  std::string path;   // the heading, the file, or the entry that failed
  std::string error;  // why the entry, or the file, could not be counted
  CEntryKey before;   // the file's sides, as its status has them
  CEntryKey after;
  CFileChange change;
  bool failed = false;
  bool counted = false;  // the file's numbers are in
};

// A step that is no file: a heading, an entry that failed, a directory's end.
CChangeStep Event(CChangeStep::Kind kind, std::string path = {}, std::string error = {}) {
  CChangeStep step;
  step.kind = kind;
  step.path = std::move(path);
  step.error = std::move(error);
  return step;
}

// Counts the lines of one file's change into `*change`; false with the
// reason in `*error` when a side cannot be read or diffed.
bool CountChange(CChangeReader& reader, const CEntryKey& beforeKey, const CEntryKey& afterKey,
                 CFileChange* change, std::string* error) {
  // Kept from file to file, as the reader's buffer is.
  thread_local std::string before, after;
  thread_local CLineDiff diff;
  thread_local std::vector<LineClass> classes;
  before.clear();
  after.clear();
  if (change->status != ChangeStatus::kAdded && !reader.Read(beforeKey, &before, error))
    return false;
  if (change->status != ChangeStatus::kRemoved && !reader.Read(afterKey, &after, error))
    return false;
  if (!reader.DiffLines(before, after, &diff, error)) return false;
  change->binary = diff.binary;
  CChangeCounts& counts = change->counts;
  (change->status == ChangeStatus::kAdded     ? counts.filesAdded
   : change->status == ChangeStatus::kRemoved ? counts.filesRemoved
                                              : counts.filesModified) = 1;
  if (diff.binary) return true;
  // Each line takes the class it has in its whole file, as the counter
  // classifies it. Where git numbers lines past a 0x1A byte, which ends the
  // counter's input, the line is counted in `lines` alone, so `lines` stays
  // git's count.
  const CLanguage* syntax = g_console.RunLanguages().Syntax(change->language);
  const CLexer* lexer = syntax ? &LexerOf(*syntax) : nullptr;
  auto tally = [lexer](const std::string& bytes, const std::vector<std::size_t>& numbers,
                       CLineStats& stats) {
    if (numbers.empty()) return;
    ClassifyLines(bytes.data(), bytes.size(), &classes, lexer);
    for (std::size_t number : numbers) {
      if (number < classes.size())
        AddLineOfClass(classes[number], stats);
      else
        stats.lines += 1;
    }
  };
  tally(before, diff.removed, counts.removed);
  tally(after, diff.added, counts.added);
  return true;
}

class CChangeWalk {
 public:
  CChangeWalk(CChangeReporter& reporter, CChangeSource& source)
      : reporter_(reporter), source_(source) {}

  void Start(const char* path, const std::string& typed) {
    reporter_.RunStarted(path, source_.range());
    reporter_.PathStarted(path, typed);
    totals_.languages.resize(g_console.RunLanguages().size());
    CChangeEntry root;
    std::string rootName;
    bool found = false;
    source_.FindRoot(path, [&](const CChangeEntry& entry) {
      root = entry;
      rootName = entry.name;
      found = true;
    });
    if (found) {
      root.name = rootName.c_str();
      const bool isDirectory = root.before.isDirectory || root.after.isDirectory;
      Walk(path, root, isDirectory);
    }
    CountAndReport();
    reporter_.RunFinished(totals_);
  }

 private:
  struct Subdirectory {
    std::string path;
    std::string name;
    CTreeSide before;
    CTreeSide after;
  };

  void Walk(const std::string& path, const CChangeEntry& directory, bool isDirectory);
  bool JoinEntryPath(const std::string& path, const char* name, std::string* joined);
  void CountAndReport();
  void CountSteps();
  void Stop(std::exception_ptr failure);
  void CountStep(std::unique_ptr<CChangeReader>& reader, CChangeStep& step);
  bool WaitUntilCounted(CChangeStep& step);
  void Report();

  CChangeReporter& reporter_;
  CChangeSource& source_;
  CExcludeCursor excludes_{g_console.excludes ? *g_console.excludes : kNoPatterns};
  // The whole change in walk order: only its changed files are held, so
  // memory follows the change, not the trees.
  std::vector<CChangeStep> steps_;
  std::vector<std::size_t> fileSteps_;
  // Set when this thread counts each file as it shows it, with its reader.
  bool countsInline_ = false;
  std::unique_ptr<CChangeReader> inlineReader_;
  std::atomic<std::size_t> nextFile_{0};  // of fileSteps_, the next to count
  std::mutex mutex_;                      // guards what follows, and each step's `counted`
  std::condition_variable counted_;       // a file was counted, or counting stopped
  std::exception_ptr failure_;            // the first error raised while counting
  CChangeTotals totals_;
};

// Walks the directory `directory` at `path`, or the one file it is.
void CChangeWalk::Walk(const std::string& path, const CChangeEntry& directory, bool isDirectory) {
  const bool subdirs = isDirectory && (g_console.flags & OPT_SUBDIRS);
  const std::size_t headingAt = steps_.size();
  steps_.push_back(Event(CChangeStep::Kind::kHeading, path));
  std::vector<Subdirectory> subdirectories;
  auto visit = [&](const CChangeEntry& entry) {
    if (entry.error) {
      // An entry without a name stands for the directory itself.
      steps_.push_back(Event(CChangeStep::Kind::kFailed,
                             entry.name[0] ? JoinWithSeparator(path.c_str(), entry.name) : path,
                             entry.error));
      return;
    }
    const bool directoryBefore = entry.before.present && entry.before.isDirectory;
    const bool directoryAfter = entry.after.present && entry.after.isDirectory;
    const bool fileBefore = entry.before.present && !entry.before.isDirectory;
    const bool fileAfter = entry.after.present && !entry.after.isDirectory;
    // A name may be a directory on one side and a file on the other: the
    // directory is walked with the other side empty, and the file is added
    // or removed.
    std::string joined;
    if ((directoryBefore || directoryAfter) && subdirs && entry.name[0] != '.' &&
        !excludes_.Excludes(entry.name, true) && JoinEntryPath(path, entry.name, &joined)) {
      subdirectories.push_back({joined, entry.name, directoryBefore ? entry.before : CTreeSide(),
                                directoryAfter ? entry.after : CTreeSide()});
    }
    if (!fileBefore && !fileAfter) return;
    const SourceLanguage language = FindSourceLanguage(entry.name);
    if (language == LANGUAGE_NONE) return;
    if (isDirectory &&
        (excludes_.Excludes(entry.name, false) || !JoinEntryPath(path, entry.name, &joined)))
      return;
    CChangeStep step;
    step.kind = CChangeStep::Kind::kFile;
    step.path = isDirectory ? joined : path;
    step.before = entry.before.key;
    step.after = entry.after.key;
    step.change.name = entry.name;
    step.change.language = language;
    step.change.status = !fileBefore  ? ChangeStatus::kAdded
                         : !fileAfter ? ChangeStatus::kRemoved
                                      : ChangeStatus::kModified;
    fileSteps_.push_back(steps_.size());
    steps_.push_back(std::move(step));
  };
  if (isDirectory)
    source_.ListDirectories(directory.before, directory.after, visit);
  else
    visit(directory);
  // Only a directory with changes has a heading.
  if (steps_.size() == headingAt + 1)
    steps_.pop_back();
  else
    steps_.push_back(Event(CChangeStep::Kind::kFinished));
  for (const Subdirectory& subdirectory : subdirectories) {
    excludes_.Enter(subdirectory.name.c_str());
    CChangeEntry entry;
    entry.before = subdirectory.before;
    entry.after = subdirectory.after;
    Walk(subdirectory.path, entry, true);
    excludes_.Leave();
  }
}

// Puts `path` joined with `name` into `*joined`. An entry whose path does
// not fit is reported and passed over, as the walk of a tree does.
bool CChangeWalk::JoinEntryPath(const std::string& path, const char* name, std::string* joined) {
  auto buffer = std::make_unique<char[]>(platform::MAX_PATH);
  if (path.size() < platform::MAX_PATH) {
    std::strcpy(buffer.get(), path.c_str());
    if (platform::PathAppendA(buffer.get(), name)) {
      *joined = buffer.get();
      return true;
    }
  }
  std::string tooLong = JoinWithSeparator(path.c_str(), name);
  tooLong.resize(std::min(tooLong.size(), platform::MAX_PATH - 1));
  steps_.push_back(Event(CChangeStep::Kind::kFailed, tooLong, "File name too long"));
  return false;
}

void CChangeWalk::CountAndReport() {
  // Threads count the files in walk order, each taking the next one, while
  // this thread shows each step once it and every one before it are done.
  // One thread counts on this one, with no other to wait for.
  const std::size_t threads = std::min<std::size_t>(CountingThreadCount(), fileSteps_.size());
  std::vector<std::thread> workers;
  for (std::size_t i = 0; threads > 1 && i < threads; ++i) {
    try {
      workers.emplace_back([this] { CountSteps(); });
    } catch (const std::system_error&) {
      break;  // a process limit: count with the threads there are
    }
  }
  countsInline_ = workers.empty();
  try {
    Report();
  } catch (...) {
    // A reporter's error stops the workers, which are joined before it
    // leaves: a thread still joinable cannot go.
    Stop(std::current_exception());
  }
  for (std::thread& worker : workers) worker.join();
  if (failure_) std::rethrow_exception(failure_);
}

void CChangeWalk::Stop(std::exception_ptr failure) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failure_) failure_ = std::move(failure);
  nextFile_.store(fileSteps_.size());
  counted_.notify_all();
}

// Counts files of the change, taking the next one not yet taken, until
// none is left.
void CChangeWalk::CountSteps() {
  std::unique_ptr<CChangeReader> reader;
  for (;;) {
    const std::size_t i = nextFile_.fetch_add(1);
    if (i >= fileSteps_.size()) return;
    CChangeStep& step = steps_[fileSteps_[i]];
    try {
      CountStep(reader, step);
    } catch (...) {
      Stop(std::current_exception());
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    step.counted = true;
    counted_.notify_all();
  }
}

// Counts the file of `step` with `*reader`, made on first use.
void CChangeWalk::CountStep(std::unique_ptr<CChangeReader>& reader, CChangeStep& step) {
  if (!reader) reader = source_.NewReader();
  step.failed = !CountChange(*reader, step.before, step.after, &step.change, &step.error);
}

// Returns once `step` is counted: true, or false when counting stopped.
bool CChangeWalk::WaitUntilCounted(CChangeStep& step) {
  if (countsInline_) {
    CountStep(inlineReader_, step);
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  counted_.wait(lock, [&] { return step.counted || failure_; });
  return !failure_;
}

void CChangeWalk::Report() {
  CChangeCounts directoryTotals;
  for (CChangeStep& step : steps_) {
    switch (step.kind) {
      case CChangeStep::Kind::kHeading:
        directoryTotals = CChangeCounts();
        reporter_.DirectoryStarted(step.path);
        break;
      case CChangeStep::Kind::kFailed:
        reporter_.FileFailed(step.path, step.error);
        break;
      case CChangeStep::Kind::kFile:
        if (!WaitUntilCounted(step)) return;
        if (step.failed) {
          reporter_.FileFailed(step.path, step.error);
          break;
        }
        step.change.path = std::move(step.path);
        for (CChangeCounts* total :
             {&directoryTotals, &totals_.summary, &totals_.languages[step.change.language]})
          AddChange(*total, step.change.counts);
        reporter_.FileChanged(step.change);
        break;
      case CChangeStep::Kind::kFinished:
        reporter_.DirectoryFinished(directoryTotals);
        break;
    }
  }
}

}  // namespace

void ProcessChange(const char* path, const std::string& typed, CChangeReporter& reporter,
                   CChangeSource& source) {
  CChangeWalk walk(reporter, source);
  walk.Start(path, typed);
}
