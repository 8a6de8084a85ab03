// /exclude against git: on generated trees, what a run leaves out is exactly
// what `git check-ignore --no-index` reports for the same patterns in
// .git/info/exclude of a repository at the root, and everything below a
// directory it reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "test_util.h"
#include "walk_listing.h"

namespace {

// Names chosen to meet the patterns below: letter case, dots, digits, names
// that are a file in one place and a directory in another, and only files
// that are counted.
const char* const kDirectoryNames[] = {"a",     "b",   "ab",          "vendor", "build",
                                       "Build", "x1",  "doc",         "gen",    "lib.d",
                                       "ab.js", "a.c", "node_modules"};
const char* const kFileNames[] = {"a.c",      "b.h",    "ab.js", "x.min.js", "Foo.java",
                                  "main.cpp", "1.c",    "A.C",   "vendor.c", "build.h",
                                  "t_a.php",  "doc.cs", "ab.hxx"};

// A small generator whose sequence is the same with every standard library.
class CRandom {
 public:
  explicit CRandom(std::uint32_t seed) : state_(seed) {}
  std::size_t Below(std::size_t n) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % n;
  }

 private:
  std::uint32_t state_;
};

struct CTree {
  std::vector<std::string> directories;  // relative, without a trailing "/"
  std::vector<std::string> files;
};

// Picks `count` different names from `names`.
template <std::size_t N>
std::vector<std::string> Pick(CRandom& random, const char* const (&names)[N], std::size_t count) {
  std::vector<std::string> picked;
  while (picked.size() < count) {
    std::string name = names[random.Below(N)];
    if (std::find(picked.begin(), picked.end(), name) == picked.end()) picked.push_back(name);
  }
  return picked;
}

void Grow(const ScopedTempDir& root, const std::string& relative, int depth, CRandom& random,
          CTree* tree) {
  const std::string prefix = relative.empty() ? "" : relative + "/";
  std::vector<std::string> files = Pick(random, kFileNames, 2 + random.Below(3));
  std::vector<std::string> directories =
      depth >= 3 ? std::vector<std::string>{} : Pick(random, kDirectoryNames, 1 + random.Below(3));
  for (const std::string& name : files) {
    // A name cannot be a file and a directory in one place.
    if (std::find(directories.begin(), directories.end(), name) != directories.end()) continue;
    WriteFile(root.Join(prefix + name), "int x;\n");
    tree->files.push_back(prefix + name);
  }
  for (const std::string& name : directories) {
    MakeDirs(root.Join(prefix + name));
    tree->directories.push_back(prefix + name);
    Grow(root, prefix + name, depth + 1, random, tree);
  }
}

// Returns the paths of `tree` that git reports ignored by `patterns`, the
// lines of .git/info/exclude.
std::set<std::string> GitIgnored(const ScopedTempDir& root, const CTree& tree,
                                 const std::string& patterns) {
  WriteFile(root.Join(".git/info/exclude"), patterns);
  // The user's own ignore file must not add patterns. The names of the
  // tree need no quoting, so git prints them as they are, one a line.
  const std::string noUserFile = root.Join(".git/no-user-excludes");
  WriteFile(noUserFile, "");
  std::vector<std::string> args = {"-c", "core.excludesFile=" + noUserFile, "check-ignore",
                                   "--no-index", "--"};
  // "./" keeps a name from being read as pathspec magic.
  for (const std::string& path : tree.directories) args.push_back("./" + path);
  for (const std::string& path : tree.files) args.push_back("./" + path);
  RunResult r = RunProgram("git", args, InDirectory(root.path()));
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
  std::set<std::string> ignored;
  for (std::size_t start = 0; start < r.out.size();) {
    const std::size_t end = r.out.find('\n', start);
    ignored.insert(r.out.substr(start + 2, end - start - 2));
    start = end + 1;
  }
  return ignored;
}

// Returns what a walk of `tree` shows, as WalkedEntries gives it, when it
// leaves out `ignored` and everything below an ignored directory.
std::vector<std::string> Expected(const CTree& tree, const std::set<std::string>& ignored) {
  auto leftOut = [&](const std::string& path) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      if (ignored.count(path.substr(0, slash))) return true;
    return ignored.count(path) > 0;
  };
  std::vector<std::string> expected = {"./"};
  for (const std::string& path : tree.directories)
    if (!leftOut(path)) expected.push_back(path + "/");
  for (const std::string& path : tree.files)
    if (!leftOut(path)) expected.push_back(path);
  std::sort(expected.begin(), expected.end());
  return expected;
}

std::vector<std::string> Walked(const ScopedTempDir& root,
                                const std::vector<std::string>& options) {
  std::vector<std::string> args = {root.path(), "/s", "/v"};
  args.insert(args.end(), options.begin(), options.end());
  RunResult r = RunQuorrel(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> walked = WalkedEntries(r.out, root.path());
  std::sort(walked.begin(), walked.end());
  return walked;
}

// Each pattern alone, then all of them together from a pattern file.
// clang-format off
const char* const kPatterns[] = {
    // Names at any depth, files and directories.
    "a", "ab.js", "vendor", "Build", "A.C", "lib.d", "a.c   ",
    // A trailing "/": directories only.
    "a/", "vendor/", "node_modules/", "*.d/", "b*/", "*b/", "[a-z][a-z]/",
    // Tied to the root by a "/".
    "/a", "/a/", "/ab.js", "a/b", "/a/b/", "b/a", "doc/*.js", "/gen/*.c", "x1/", "ab.js/",
    // "*", "?" and "[...]" within one component.
    "*.js", "*.min.js", "*", "?.c", "??.c", "?", "*1*", "a*b*", "a/*", "a/*/", "*/b", "/*/b",
    "*/*/", "[ab].c", "[!a]*.c", "[^ab]*", "[a-c]*.h", "[[:upper:]]*", "[[:digit:]]*",
    "*.[ch]", "*.[!c]", "[]a]*",
    // "**" leading, trailing and inner, and stars that are not a component.
    "**", "**/", "**/vendor", "**/vendor/**", "**/*.h", "**/b/*.h", "**/gen/", "**/**/a/",
    "a/**", "gen/**/", "a/**/b", "a/**/*.c", "a/**/**/b.h", "x1/**/a.c", "**/a/**", "***/a",
    "a/***", "a**b", "b/**a",
    // Stars right after a literal start, which git compares on its own.
    "foo**/bar.c", "a**/b", "/fo**/**", "a**/fo***/", "a**/a.c", "/ab**/**", "b**/a**/",
    "a**/**?/", "/a**", "x1**/*.c",
    // "**" before an escaped "/".
    "a/**\\/b", "**\\/\\[**/**/[a-b]/", "a/**\\/b.h", "**\\/a.c", "/**\\/b/",
    // Escapes.
    "\\a.c", "a.c\\ ", "\\#a",
};
// clang-format on

class ExcludeAgainstGit : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ExcludeAgainstGit, LeavesOutWhatGitIgnores) {
  ScopedTempDir root;
  RunResult init = RunProgram("git", {"init", "-q", root.path()});
  ASSERT_EQ(init.status, 0) << init.err;
  CRandom random(GetParam());
  CTree tree;
  Grow(root, "", 0, random, &tree);

  std::string all = "# every pattern of the table\n\n";
  for (const char* pattern : kPatterns) {
    const std::set<std::string> ignored = GitIgnored(root, tree, std::string(pattern) + "\n");
    EXPECT_EQ(Walked(root, {std::string("/exclude:") + pattern}), Expected(tree, ignored))
        << "pattern " << pattern;
    all += std::string(pattern) + "\n";
  }
  // Several at once, read from a file, miss nothing that any of them leaves out.
  const std::vector<std::string> some(std::begin(kPatterns) + 7, std::begin(kPatterns) + 25);
  std::string someLines;
  for (const std::string& pattern : some) someLines += pattern + "\n";
  WriteFile(root.Join(".git/some-patterns"), someLines);
  EXPECT_EQ(Walked(root, {"/exclude:@" + root.Join(".git/some-patterns")}),
            Expected(tree, GitIgnored(root, tree, someLines)));
  // A NUL ends a line's pattern, as git reads the line.
  const std::string withNuls("a.c\0junk\n\0b.h\nvendor\0/x\n*.js   \0\nb/\0\r\n", 38);
  WriteFile(root.Join(".git/nul-patterns"), withNuls);
  EXPECT_EQ(Walked(root, {"/exclude:@" + root.Join(".git/nul-patterns")}),
            Expected(tree, GitIgnored(root, tree, withNuls)));
  WriteFile(root.Join(".git/all-patterns"), all);
  EXPECT_EQ(Walked(root, {"/exclude:@" + root.Join(".git/all-patterns")}),
            Expected(tree, GitIgnored(root, tree, all)));
}

// Links to directories outside the tree, and a real directory beside them:
// git decides with lstat, so a link is no directory to a pattern, and what
// the walk shows below a link is there exactly when git does not ignore the
// link.
TEST(ExcludeLinksAgainstGit, ALinkToADirectoryIsNoDirectoryToAPattern) {
  ScopedTempDir root;
  ScopedTempDir elsewhere;
  RunResult init = RunProgram("git", {"init", "-q", root.path()});
  ASSERT_EQ(init.status, 0) << init.err;
  WriteFile(elsewhere.Join("one/o.c"), "int o;\n");
  WriteFile(elsewhere.Join("two/t.c"), "int t;\n");
  WriteFile(root.Join("dir/d.c"), "int d;\n");
  ASSERT_EQ(symlink(elsewhere.Join("one").c_str(), root.Join("link").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Join("two").c_str(), root.Join("dir/inner").c_str()), 0);
  CTree tree;
  tree.directories = {"dir", "link", "dir/inner"};
  tree.files = {"dir/d.c", "link/o.c", "dir/inner/t.c"};
  // git answers only for the entries themselves: it does not look below a link.
  CTree entries;
  entries.directories = {"dir", "link", "dir/inner"};
  for (const char* pattern : {"link/", "link", "inner/", "*/", "l*/", "**/inner/", "/link/",
                              "dir/*/", "dir/", "*", "/dir/inner"}) {
    const std::set<std::string> ignored = GitIgnored(root, entries, std::string(pattern) + "\n");
    EXPECT_EQ(Walked(root, {std::string("/exclude:") + pattern}), Expected(tree, ignored))
        << "pattern " << pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedTrees, ExcludeAgainstGit, ::testing::Values(7u, 12u, 2026u));

}  // namespace
