// Benchmarks of the counting engine: the classifier alone over the lines of
// generated C code, the reader over the same text in memory and on disk, and
// the lexer of /type over real files of each family of languages.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/classify_line.h"
#include "engine/count_file.h"
#include "engine/language/language_table.h"
#include "engine/language/lexer.h"
#include "engine/line_stats.h"
#include "engine/scan_lines.h"

namespace {

// Builds about `size` bytes of C source that looks like real code: license
// and documentation comments, includes and macros, indented function bodies
// with strings, escapes and trailing comments, and blank lines. The same
// seed always gives the same text.
std::string GenerateSource(std::size_t size) {
  std::mt19937 random(1234);
  auto pick = [&](auto& options) -> const char* { return options[random() % std::size(options)]; };
  static const char* const kNames[] = {"buffer", "count",  "index", "result", "node",
                                       "length", "offset", "entry", "state",  "value"};
  static const char* const kTypes[] = {"int",      "size_t", "const char *", "struct node *",
                                       "unsigned", "long",   "double",       "uint32_t"};
  static const char* const kIncludes[] = {"<stdio.h>",    "<stdlib.h>",      "<string.h>",
                                          "\"config.h\"", "\"util/list.h\"", "<errno.h>"};
  static const char* const kStatements[] = {
      "%s = %s + 1;",
      "%s = lookup(%s, sizeof(*%s));",
      "fprintf(stderr, \"%s: cannot read \\\"%%s\\\": %%d\\n\", name, errno);",
      "%s->next = %s; /* keep the list sorted */",
      "return %s; // nothing more to do",
      "memcpy(%s, %s, %s * sizeof(char));",
      "printf(\"value=%%d, %s=\\\"%%s\\\"\\n\", %s, %s);",
      "%s += (%s << 3) | (%s >> 29);",
      "%s = %s ? %s->parent : NULL;",
      "break;",
  };
  static const char* const kOpeners[] = {
      "if (%s == NULL) {",
      "for (%s = 0; %s < %s; %s++) {",
      "while (%s-- > 0 && !done(%s)) {",
      "switch (%s->kind) {",
  };
  static const char* const kDocLines[] = {
      "Returns the number of entries that match, or -1 on error.",
      "The caller owns the returned buffer and must free it.",
      "@param %s the list to walk, may be NULL",
      "@return zero on success",
      "Note: this function is not thread safe.",
  };
  auto fill = [&](const char* pattern) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
      if (p[0] == '%' && p[1] == 's') {
        out += pick(kNames);
        ++p;
      } else if (p[0] == '%' && p[1] == '%') {
        out += '%';
        ++p;
      } else {
        out += *p;
      }
    }
    return out;
  };

  std::string text;
  while (text.size() < size) {
    text +=
        "/*\n * Copyright (c) The Authors. All rights reserved.\n *\n"
        " * Licensed under the terms found in the LICENSE file.\n */\n\n";
    for (int i = 0, n = 2 + random() % 5; i < n; ++i)
      text += std::string("#include ") + pick(kIncludes) + "\n";
    text += "\n#define MAX_" + std::to_string(random() % 1000) + " 4096  /* bytes */\n";
    text += "#ifndef NDEBUG\n#  define TRACE(x) fprintf(stderr, \"%s\\n\", x)\n#endif\n\n";
    for (int f = 0, functions = 4 + random() % 8; f < functions; ++f) {
      text += "/**\n";
      for (int i = 0, n = 1 + random() % 4; i < n; ++i)
        text += " * " + fill(pick(kDocLines)) + "\n";
      text += " */\n";
      text += std::string("static ") + pick(kTypes) + " " + pick(kNames) + "_" + std::to_string(f) +
              "(" + pick(kTypes) + " " + pick(kNames) + ", " + pick(kTypes) + " " + pick(kNames) +
              ")\n{\n";
      int depth = 1;
      for (int i = 0, n = 5 + random() % 30; i < n; ++i) {
        const std::string indent(4 * depth, ' ');
        const unsigned roll = random() % 16;
        if (roll < 3 && depth < 4) {
          text += indent + fill(pick(kOpeners)) + "\n";
          ++depth;
        } else if (roll < 5 && depth > 1) {
          --depth;
          text += std::string(4 * depth, ' ') + (roll == 3 ? "} else {\n" : "}\n");
          if (roll == 3) ++depth;
        } else if (roll == 5) {
          text += "\n";
        } else if (roll == 6) {
          text += indent + "// " + fill(pick(kDocLines)) + "\n";
        } else {
          text += indent + fill(pick(kStatements)) + "\n";
        }
      }
      while (--depth > 0) text += std::string(4 * depth, ' ') + "}\n";
      text += "}\n\n";
      if (random() % 6 == 0)
        text += "/* ------------------------------------------------------------ */\n\n";
    }
  }
  return text;
}

const std::string& Source() {
  static const std::string text = GenerateSource(4 << 20);
  return text;
}

bool IsWhiteSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The trimmed lines of the source, as the reader hands them to the classifier.
const std::vector<std::string_view>& SourceLines() {
  static const std::vector<std::string_view> lines = [] {
    std::vector<std::string_view> out;
    std::string_view text = Source();
    while (!text.empty()) {
      std::size_t lf = text.find('\n');
      std::string_view line = text.substr(0, lf);
      text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
      while (!line.empty() && IsWhiteSpace(line.back())) line.remove_suffix(1);
      while (!line.empty() && IsWhiteSpace(line.front())) line.remove_prefix(1);
      out.push_back(line);
    }
    return out;
  }();
  return lines;
}

void BM_ClassifyLine(benchmark::State& state) {
  const auto& lines = SourceLines();
  std::int64_t bytes = 0;
  for (std::string_view line : lines) bytes += static_cast<std::int64_t>(line.size());
  for (auto _ : state) {
    CLineStats stats;
    int inBlockComment = 0;
    for (std::string_view line : lines)
      ClassifyLine(line.data(), line.size(), inBlockComment, stats);
    benchmark::DoNotOptimize(stats);
  }
  // Only the bytes the classifier is given: line ends and indentation are not.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ClassifyLine);

// Up to 4 MB of the C sources under the directory that QUORREL_BENCH_TREE
// names (the Linux sources, say), one file after the other: real code beside
// the generated one. Empty when it names none.
struct CTree {
  std::string text;
  std::vector<std::size_t> fileEnds;  // where each file ends in `text`
};

const CTree& Tree() {
  static const CTree tree = [] {
    CTree out;
    const char* root = std::getenv("QUORREL_BENCH_TREE");
    if (root == nullptr) return out;
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
      const fs::path& path = it->path();
      if ((path.extension() == ".c" || path.extension() == ".h") && it->is_regular_file(error))
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      std::ifstream in(path, std::ios::binary);
      out.text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!out.text.empty() && out.text.back() != '\n') out.text += '\n';
      out.fileEnds.push_back(out.text.size());
      if (out.text.size() >= (4 << 20)) break;
    }
    return out;
  }();
  return tree;
}

const std::string& TreeSource() { return Tree().text; }

// The first `size` bytes of `text`, cut after a line feed.
const std::string& Prefix(const std::string& text, std::size_t size) {
  static std::vector<std::pair<const std::string*, std::unique_ptr<std::string>>> prefixes;
  for (const auto& [whole, prefix] : prefixes)
    if (whole == &text && prefix->size() <= size && size - prefix->size() < 200) return *prefix;
  const std::size_t lf = text.rfind('\n', std::min(size, text.size()) - 1);
  prefixes.emplace_back(&text, std::make_unique<std::string>(text.substr(0, lf + 1)));
  return *prefixes.back().second;
}

const std::string& SourcePrefix(std::size_t size) { return Prefix(Source(), size); }

// The one pass that finds the line ends of the source and classifies its
// lines, over a buffer of state.range(0) bytes: one read of the reader
// (128 KiB), which sits in the processor's second-level cache as it does
// after the read, or the whole 4 MB text.
void BM_ScanLines(benchmark::State& state, ScanLinesFunction scanLines) {
  const std::string& text = SourcePrefix(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CLineStats stats;
    int inBlockComment = 0;
    benchmark::DoNotOptimize(
        scanLines(text.data(), text.data() + text.size(), inBlockComment, stats));
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetLabel(scanLines == ScanLines ? ScanLinesTarget() : "plain");
}
BENCHMARK_CAPTURE(BM_ScanLines, simd, ScanLines)->Arg(128 << 10)->Arg(4 << 20);
BENCHMARK_CAPTURE(BM_ScanLines, plain, ScanLinesPlain)->Arg(128 << 10)->Arg(4 << 20);

// Counts the line ends of `text` with memchr, as `wc -l` does: the baseline
// the passes are read against.
std::int64_t CountLineEnds(const std::string& text) {
  std::int64_t lines = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
    ++lines;
    p = static_cast<const char*>(lf) + 1;
  }
  return lines;
}

// The pass and the line end count over the sources of QUORREL_BENCH_TREE.
void BM_ScanTree(benchmark::State& state, bool countOnly) {
  if (TreeSource().empty()) {
    state.SkipWithError("QUORREL_BENCH_TREE names no directory of C sources");
    return;
  }
  const std::string& text = Prefix(TreeSource(), static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (countOnly) {
      benchmark::DoNotOptimize(CountLineEnds(text));
    } else {
      CLineStats stats;
      int inBlockComment = 0;
      benchmark::DoNotOptimize(
          ScanLines(text.data(), text.data() + text.size(), inBlockComment, stats));
      benchmark::DoNotOptimize(stats);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetLabel(countOnly ? "memchr" : ScanLinesTarget());
}
BENCHMARK_CAPTURE(BM_ScanTree, simd, false)->Arg(128 << 10)->Arg(4 << 20);
BENCHMARK_CAPTURE(BM_ScanTree, memchr, true)->Arg(128 << 10)->Arg(4 << 20);

// The reader over the same files one at a time, each in one piece, as a run
// reads the files of a tree: the cost of starting and ending every file,
// which a single buffer does not show, is counted here.
void BM_ReadTreeFiles(benchmark::State& state) {
  const CTree& tree = Tree();
  if (tree.text.empty()) {
    state.SkipWithError("QUORREL_BENCH_TREE names no directory of C sources");
    return;
  }
  for (auto _ : state) {
    std::size_t begin = 0;
    for (std::size_t end : tree.fileEnds) {
      CLineStats stats;
      CTextCounter counter(stats);
      counter.Feed(tree.text.data() + begin, end - begin);
      counter.Finish();
      benchmark::DoNotOptimize(stats);
      begin = end;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tree.text.size()));
  state.counters["files"] = static_cast<double>(tree.fileEnds.size());
}
BENCHMARK(BM_ReadTreeFiles);

// The baseline of the pass: only counting the line ends of the same buffer,
// with memchr, as `wc -l` does.
void BM_CountLineEnds(benchmark::State& state) {
  const std::string& text = SourcePrefix(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(CountLineEnds(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CountLineEnds)->Arg(128 << 10)->Arg(4 << 20);

// The reader without the file system: the text fed in pieces of one read.
void BM_TextCounter(benchmark::State& state) {
  const std::string& text = Source();
  const std::size_t piece = 128 * 1024;
  for (auto _ : state) {
    CLineStats stats;
    CTextCounter counter(stats);
    for (std::size_t at = 0; at < text.size(); at += piece)
      counter.Feed(text.data() + at, std::min(piece, text.size() - at));
    counter.Finish();
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TextCounter);

void BM_CountFile(benchmark::State& state) {
  const std::string& text = Source();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quorrel-bench-" + std::to_string(getpid()) + ".c");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  for (auto _ : state) {
    CLineStats stats;
    int error = 0;
    if (!CountFile(path.c_str(), stats, &error)) {
      state.SkipWithError("cannot read the benchmark file");
      break;
    }
    benchmark::DoNotOptimize(stats);
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CountFile);

// The languages of /type, each over up to 4 MB of its real files found on
// this machine (Debian's packages put them there), one file at a time as a
// run reads them: the lexer's pass per family of syntax, beside the C pass
// above. QUORREL_BENCH_<NAME> (the name in upper case, letters and digits
// only: QUORREL_BENCH_TYPESCRIPT, QUORREL_BENCH_C for C++) names another
// directory for a language.
struct CLexCorpus {
  const char* language;
  const char* root;        // searched below; the first that exists of those blank-separated
  const char* extensions;  // blank-separated, with their dots
};

constexpr CLexCorpus kLexCorpora[] = {
    {"C", "/usr/include", ".c .h"},
    {"C++", "/usr/include", ".hpp .hh .hxx .cc .cpp"},
    {"Python", "/usr/lib/python3.11 /usr/lib/python3", ".py"},
    {"Perl", "/usr/share/perl", ".pm .pl"},
    {"Shell", "/usr/share /usr/lib", ".sh"},
    {"Go", "/usr/share/go-1.19/src /usr/lib/go/src", ".go"},
    {"JavaScript", "/usr/share/nodejs", ".js"},
    {"TypeScript", "", ".ts"},
    {"SQL", "/usr/share/postgresql", ".sql"},
    {"CSS", "/usr/share", ".css"},
    {"Assembly", "/usr/share/go-1.19/src", ".s"},
    {"HTML", "/usr/share/doc /usr/share", ".html"},
};

const CTree& LexTree(const CLexCorpus& corpus) {
  static std::vector<std::pair<const CLexCorpus*, std::unique_ptr<CTree>>> trees;
  for (const auto& [which, tree] : trees)
    if (which == &corpus) return *tree;
  auto tree = std::make_unique<CTree>();
  std::string variable = "QUORREL_BENCH_";
  for (const char* p = corpus.language; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p)))
      variable += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  std::string roots = corpus.root;
  if (const char* given = std::getenv(variable.c_str())) roots = given;
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::istringstream words(roots);
  std::error_code error;
  for (std::string root; files.empty() && words >> root;) {
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
      const std::string extension = it->path().extension().string();
      if (!extension.empty() &&
          (" " + std::string(corpus.extensions) + " ").find(" " + extension + " ") !=
              std::string::npos &&
          it->is_regular_file(error))
        files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    tree->text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    tree->fileEnds.push_back(tree->text.size());
    if (tree->text.size() >= (4 << 20)) break;
  }
  trees.emplace_back(&corpus, std::move(tree));
  return *trees.back().second;
}

void BM_LexTree(benchmark::State& state, const CLexCorpus* corpus) {
  const CTree& tree = LexTree(*corpus);
  if (tree.text.empty()) {
    state.SkipWithError("no files of the language here; QUORREL_BENCH_<NAME> names a directory");
    return;
  }
  const CLexer& lexer = LexerOf(*FindLanguageByName(corpus->language));
  for (auto _ : state) {
    std::size_t begin = 0;
    for (std::size_t end : tree.fileEnds) {
      CLineStats stats;
      CTextCounter counter(stats, lexer);
      counter.Feed(tree.text.data() + begin, end - begin);
      counter.Finish();
      benchmark::DoNotOptimize(stats);
      begin = end;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tree.text.size()));
  state.counters["files"] = static_cast<double>(tree.fileEnds.size());
  state.SetLabel(ScanLinesTarget());
}
BENCHMARK_CAPTURE(BM_LexTree, C, &kLexCorpora[0]);
BENCHMARK_CAPTURE(BM_LexTree, Cpp, &kLexCorpora[1]);
BENCHMARK_CAPTURE(BM_LexTree, Python, &kLexCorpora[2]);
BENCHMARK_CAPTURE(BM_LexTree, Perl, &kLexCorpora[3]);
BENCHMARK_CAPTURE(BM_LexTree, Shell, &kLexCorpora[4]);
BENCHMARK_CAPTURE(BM_LexTree, Go, &kLexCorpora[5]);
BENCHMARK_CAPTURE(BM_LexTree, JavaScript, &kLexCorpora[6]);
BENCHMARK_CAPTURE(BM_LexTree, TypeScript, &kLexCorpora[7]);
BENCHMARK_CAPTURE(BM_LexTree, SQL, &kLexCorpora[8]);
BENCHMARK_CAPTURE(BM_LexTree, CSS, &kLexCorpora[9]);
BENCHMARK_CAPTURE(BM_LexTree, Assembly, &kLexCorpora[10]);
BENCHMARK_CAPTURE(BM_LexTree, HTML, &kLexCorpora[11]);

}  // namespace
