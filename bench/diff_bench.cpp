// Benchmarks of a change (/git:A..B) inside the process, past the start of
// the program and its libraries: the repository named by QUORREL_BENCH_REPO
// (git's own, say), or skipped without one.
#include <benchmark/benchmark.h>
#include <git2.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/console.h"
#include "walk/process_change.h"
#include "walk/source/git/open_git_source.h"

namespace {

// Takes the events of a change and shows nothing.
class CNoChangeReporter : public CChangeReporter {
 public:
  void RunStarted(const std::string&, const std::string&) override {}
  void DirectoryStarted(const std::string&) override {}
  void FileChanged(const CFileChange& change) override { files += 1 + change.binary; }
  void FileFailed(const std::string&, const std::string&) override {}
  void DirectoryFinished(const CChangeCounts&) override {}
  void RunFinished(const CChangeTotals&) override {}
  long files = 0;
};

// Opens `range` in the benchmark's repository and walks its change, as a run
// does once its command line is read.
void RunChange(benchmark::State& state, const char* range, std::uint32_t flags) {
  const char* repo = std::getenv("QUORREL_BENCH_REPO");
  if (repo == nullptr) {
    state.SkipWithError("QUORREL_BENCH_REPO names no repository");
    return;
  }
  // libgit2 stays initialized between the runs, as it is through one run:
  // its start (the TLS certificates it loads) is the program's, not the
  // change's.
  git_libgit2_init();
  g_console.flags = flags;
  for (auto _ : state) {
    std::unique_ptr<CChangeSource> change;
    std::string error;
    if (!OpenGitChange(repo, range, &change, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    CNoChangeReporter reporter;
    ProcessChange(repo, repo, reporter, *change);
    benchmark::DoNotOptimize(reporter.files);
  }
  git_libgit2_shutdown();
}

// Two equal commits: the repository opened, both ends read, one tree id
// compared.
void BM_ChangeOfNothing(benchmark::State& state) { RunChange(state, "HEAD..HEAD", OPT_SUBDIRS); }
BENCHMARK(BM_ChangeOfNothing)->Unit(benchmark::kMillisecond);

// A release of git, /subdirs: about 240 changed source files.
void BM_ChangeOfARelease(benchmark::State& state) {
  RunChange(state, "v2.44.0..v2.45.0", OPT_SUBDIRS);
}
BENCHMARK(BM_ChangeOfARelease)->Unit(benchmark::kMillisecond)->UseRealTime();

// What starting libgit2 costs a run, once.
void BM_Libgit2Start(benchmark::State& state) {
  for (auto _ : state) {
    git_libgit2_init();
    git_libgit2_shutdown();
  }
}
BENCHMARK(BM_Libgit2Start)->Unit(benchmark::kMillisecond);

}  // namespace
