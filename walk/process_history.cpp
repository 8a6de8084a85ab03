// The walk of /history. The walk's thread plans each commit in turn: it
// lists the trees no earlier commit listed and queues the files no earlier
// commit queued, then queues the commit's record behind them. The pipeline
// counts the files on every processor and runs the records in order, each
// once every file queued before it has been counted, so the planning of
// later commits goes on while earlier ones are being counted.
#include "walk/process_history.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/exclude/exclude_list.h"
#include "walk/pipeline/count_pipeline.h"
#include "walk/tree_totals_cache.h"

namespace {

// The patterns of a run without /exclude.
const CExcludeList kNoPatterns;

// What one commit's record needs, gathered while its commit is planned.
struct CCommitPlan : CTreePlanEvents {
  CTreePlan root;
  // The files first queued by this commit, in queue order, each with its
  // path for a message.
  struct CQueued {
    CCountedFile* file;
    std::string path;
  };
  std::vector<CQueued> queued;
  // What this commit reports, in walk order: an entry's message, or (with
  // no message) the file queued at `queuedIndex`, should it fail.
  struct CReport {
    std::string path;
    std::string message;
    std::size_t queuedIndex;
  };
  std::vector<CReport> reports;
  CCountPipeline* pipeline = nullptr;

  void CountFile(CCountedFile* file, const std::string& path, const std::string& name,
                 const CEntryKey& key) override {
    reports.push_back({std::string(), std::string(), queued.size()});
    queued.push_back({file, path});
    pipeline->Count(path, name, key, file->language,
                    g_console.RunLanguages().Syntax(file->language));
  }
  void EntryFailed(const std::string& path, const std::string& message) override {
    reports.push_back({path, message, 0});
  }
};

class CHistoryWalk {
 public:
  CHistoryWalk(const std::string& path, const std::string& range, CHistorySource& history,
               CHistoryReporter& reporter)
      : path_(path),
        range_(range),
        history_(history),
        reporter_(reporter),
        cache_(history.objects(), g_console.excludes ? *g_console.excludes : kNoPatterns,
               (g_console.flags & OPT_SUBDIRS) != 0),
        pipeline_(
            CountingThreadCount(), [this](CFileJob& job) { results_.push_back(std::move(job)); },
            history.objects()) {}

  std::size_t Run() {
    const std::vector<CHistoryCommit>& commits = history_.commits();
    reporter_.HistoryStarted(path_, range_, commits.size());
    std::size_t planned = 0;
    for (; planned < commits.size() && !platform::Interrupted(); ++planned) PlanCommit(planned);
    pipeline_.Drain();
    reporter_.HistoryFinished(counted_, counted_ < commits.size());
    return counted_;
  }

 private:
  void PlanCommit(std::size_t index) {
    auto plan = std::make_shared<CCommitPlan>();
    plan->pipeline = &pipeline_;
    CSourceEntry root;
    std::string rootName;
    if (history_.FindRoot(index, [&](const CSourceEntry& entry) {
          root = entry;
          rootName = entry.name;
        })) {
      root.name = rootName.c_str();
      plan->root = cache_.Plan(path_, root, *plan);
    }
    pipeline_.Then([this, index, plan] { ShowCommit(index, *plan); });
  }

  // Runs once every file queued before the commit's record is counted: the
  // results waiting are exactly the files this commit queued.
  void ShowCommit(std::size_t index, CCommitPlan& plan) {
    // After an interrupt no record follows, however far the planning went:
    // the document ends with what was written before it.
    if (stopped_ || platform::Interrupted()) {
      stopped_ = true;
      results_.clear();
      return;
    }
    for (std::size_t i = 0; i < plan.queued.size(); ++i) {
      CFileJob& job = results_[i];
      CCountedFile* file = plan.queued[i].file;
      file->counted = job.counted;
      if (job.counted) file->stats = job.stats;
    }
    filesRead_ += plan.queued.size();
    for (const CCommitPlan::CReport& report : plan.reports) {
      if (!report.message.empty()) {
        reporter_.FileFailed(report.path, report.message);
        continue;
      }
      const CFileJob& job = results_[report.queuedIndex];
      // A file that is not text (/type) is no error: /git:COMMIT lists it
      // as skipped, and it is counted nowhere.
      if (job.counted || job.absent || job.binary) continue;
      reporter_.FileFailed(job.path, job.error.code == 0
                                         ? job.error.text
                                         : platform::ErrorDescription(job.error.code));
    }
    results_.clear();
    CRunTotals totals;
    totals.languages.resize(g_console.RunLanguages().size());
    cache_.Sum(plan.root, &totals);
    const CHistoryCommit& commit = history_.commits()[index];
    ++counted_;
    reporter_.CommitCounted(
        {commit.id, commit.time, totals, counted_, history_.commits().size(), filesRead_});
    // The plan's lists are not needed once the record is out.
    plan = CCommitPlan();
  }

  const std::string& path_;
  const std::string& range_;
  CHistorySource& history_;
  CHistoryReporter& reporter_;
  CTreeTotalsCache cache_;
  // The pipeline's consumer's own: the files counted since the last record.
  std::vector<CFileJob> results_;
  std::size_t filesRead_ = 0;
  std::size_t counted_ = 0;
  bool stopped_ = false;  // an interrupt came: the records left are dropped
  CCountPipeline pipeline_;
};

}  // namespace

std::size_t ProcessHistory(const std::string& path, const std::string& range,
                           CHistorySource& history, CHistoryReporter& reporter) {
  CHistoryWalk walk(path, range, history, reporter);
  return walk.Run();
}
