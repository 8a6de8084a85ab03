// Benchmarks of /exclude matching: twenty patterns of the kind a .gitignore
// holds against paths shaped like those of a large tree, and patterns that
// make a backtracking matcher take exponential time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "walk/exclude/exclude_list.h"

namespace {

const char* const kTwentyPatterns[] = {"node_modules/",
                                       "vendor/",
                                       "/build",
                                       "/out/",
                                       "*.min.js",
                                       "*.pb.cc",
                                       "*.generated.h",
                                       "third_party/",
                                       "dist/",
                                       "**/testdata/**",
                                       "**/__pycache__/",
                                       "bazel-*/",
                                       "cmake-build-*/",
                                       "docs/**/*.tmp.c",
                                       "[Rr]elease-*/",
                                       "[Oo]bj/",
                                       "*~.c",
                                       ".#*",
                                       "*_autogen/",
                                       "/target/**/gen/"};

struct CEntry {
  std::string path;
  std::size_t nameOffset;
  std::size_t depth;
  bool isDirectory;
};

// Paths like those of the Linux sources: a few levels of directories, each
// holding C files and headers.
std::vector<CEntry> MakeEntries() {
  static const char* const kDirectories[] = {"drivers", "gpu",  "drm",     "amd", "display",
                                             "net",     "core", "include", "fs",  "ext4"};
  static const char* const kFiles[] = {"dc_link.c", "main.c",   "inode.h",     "super.c",
                                       "dev.c",     "skbuff.h", "amdgpu_vm.c", "Kconfig.c"};
  std::vector<CEntry> entries;
  std::uint32_t state = 1;
  auto next = [&](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  for (int i = 0; i < 10000; ++i) {
    std::string path;
    const std::size_t depth = 1 + next(5);
    for (std::size_t d = 0; d < depth; ++d) path += std::string(kDirectories[next(10)]) + "/";
    const bool isDirectory = next(8) == 0;
    const std::size_t nameOffset = path.size();
    path += isDirectory ? kDirectories[next(10)] : kFiles[next(8)];
    entries.push_back({path, nameOffset, depth, isDirectory});
  }
  return entries;
}

void BM_TwentyPatterns(benchmark::State& state) {
  CExcludeList list;
  PatternError error;
  for (const char* pattern : kTwentyPatterns) list.Add(pattern, &error);
  const std::vector<CEntry> entries = MakeEntries();
  for (auto _ : state) {
    std::size_t excluded = 0;
    for (const CEntry& e : entries)
      excluded += list.Excludes(e.path, e.nameOffset, e.depth, e.isDirectory);
    benchmark::DoNotOptimize(excluded);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(entries.size()));
}
BENCHMARK(BM_TwentyPatterns);

// "*a*a*a...*b*" against a 250-byte name of "a"s, and forty "**/" in a row
// against a path of a hundred components: each match must take microseconds.
// The trailing "*" and "**" keep the quick tests from settling them, so the
// automaton runs over every byte.
void BM_StarsThatWouldBacktrack(benchmark::State& state) {
  std::string stars;
  for (int i = 0; i < 60; ++i) stars += "*a";
  stars += "*b*";
  std::string dirs;
  for (int i = 0; i < 40; ++i) dirs += "**/";
  dirs += "x/**";
  CExcludePattern manyStars, manyDirs;
  PatternError error;
  manyStars.Compile(stars, kSystemPatternRules, &error);
  manyDirs.Compile(dirs, kSystemPatternRules, &error);
  const std::string name(250, 'a');
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "d/";
  deep += "dx/y";  // holds "x/", but not as a component of its own
  for (auto _ : state) {
    benchmark::DoNotOptimize(manyStars.Matches(name, 0, 0, false));
    benchmark::DoNotOptimize(manyDirs.Matches(deep, deep.size() - 1, 101, false));
  }
}
BENCHMARK(BM_StarsThatWouldBacktrack);

}  // namespace
