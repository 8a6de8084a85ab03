// End-to-end runs over trees nobody would vet: huge directories, sockets and
// binary files named like sources, giant lines, files that change while they
// are read, paths as long as paths may be, a removed working directory, and
// the memory all of that may cost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_util.h"
#include "engine/reference_counter.h"
#include "test_util.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine and maps shadow memory,
// and ThreadSanitizer keeps a history of every thread's accesses, so the peak
// memory of a sanitized run says nothing about the program's own. The rest of
// these tests (every file counted, every line classified) runs there too.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

constexpr long kMegabyte = 1024;  // ru_maxrss counts kilobytes

struct MeasuredRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
  long peakKb = 0;  // the largest resident set the run reached
};

// Runs the built quorrel with `args`, its output going to files in `scratch`,
// and returns its peak resident set as well. A run that takes longer than
// `limit` is killed, so a run that hangs fails instead of stalling the suite.
// The caller must be small when it calls: the child's peak starts from the
// parent's size at the fork.
MeasuredRun RunMeasured(const std::vector<std::string>& args, const ScopedTempDir& scratch,
                        std::chrono::seconds limit = std::chrono::seconds(300),
                        bool oneProcessor = false) {
  const std::string outPath = scratch.Join("stdout");
  const std::string errPath = scratch.Join("stderr");
  std::vector<std::string> all = {QUORREL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (oneProcessor) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(0, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(125);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  MeasuredRun run;
  if (pid < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) return run;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKb = usage.ru_maxrss;
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

// The counts of one statistics block, as printed.
struct BlockCounts {
  bool found = false;
  std::int64_t code = -1;  // lines of code, directive lines not among them
  std::int64_t directive = -1;
  std::int64_t empty = -1;
  std::int64_t comment = -1;
  std::int64_t emptyComment = -1;
  std::int64_t total = -1;
  std::string heading;  // the block's first line
};

// Reads the block that starts with the line `name (` in `out`.
BlockCounts ReadBlock(const std::string& out, const std::string& name) {
  BlockCounts block;
  std::size_t at = out.rfind("\n" + name + " (");
  if (at == std::string::npos) return block;
  ++at;
  block.heading = out.substr(at, out.find('\n', at) - at);
  auto number = [&](const char* label, std::int64_t* value) {
    const std::size_t line = out.find(label, at);
    if (line == std::string::npos) return;
    std::sscanf(out.c_str() + line + std::strlen(label), "%" SCNd64, value);
  };
  number("  Number of lines of code:", &block.code);
  number("  Number of directive lines:", &block.directive);
  number("  Number of empty lines:", &block.empty);
  number("  Number of comment lines:", &block.comment);
  number("  Number of empty comment lines:", &block.emptyComment);
  number("  Total number of lines:", &block.total);
  block.found = block.total >= 0;
  return block;
}

// Adds `count` files f<first>.c ... each of the one line `x;` to `directory`,
// through one directory descriptor so that 100,000 of them take a moment.
void AddSmallFiles(const std::string& directory, int first, int count) {
  const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  char name[32];
  for (int i = first; i < first + count; ++i) {
    std::snprintf(name, sizeof name, "f%06d.c", i);
    const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, "x;\n", 3), 3);
    close(fd);
  }
  close(dir);
}

// Writes `size` bytes made of `pattern` repeated (cut at the end) to `path`,
// a megabyte at a time, so the test itself stays small.
void WriteRepeated(const std::string& path, const std::string& pattern, std::size_t size) {
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += pattern;
  chunk.resize((1u << 20) / pattern.size() * pattern.size());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (std::size_t written = 0; written < size;) {
    const std::size_t n = std::min(chunk.size(), size - written);
    ASSERT_EQ(write(fd, chunk.data(), n), static_cast<ssize_t>(n));
    written += n;
  }
  close(fd);
}

// A directory that grows from 10,000 to 100,000 files: the run finishes, every
// file is counted, and the memory it takes does not follow the file count
// (beyond the names of the one listing, about 1 MB here).
TEST(HostileTrees, HundredThousandFilesInOneDirectory) {
  ScopedTempDir tree;
  ScopedTempDir scratch;
  AddSmallFiles(tree.path(), 0, 10000);
  MeasuredRun small = RunMeasured({tree.path()}, scratch);
  EXPECT_EQ(small.status, 0);
  EXPECT_EQ(small.err, "");
  EXPECT_NE(small.out.find("\n\n10000 file(s) processed.\n\nDone.\n"), std::string::npos);

  AddSmallFiles(tree.path(), 10000, 90000);
  MeasuredRun large = RunMeasured({tree.path()}, scratch);
  EXPECT_EQ(large.status, 0);
  EXPECT_EQ(large.err, "");
  EXPECT_EQ(large.out.find("Processing path: " + tree.path() + "\n\n" + std::string(100000, '.') +
                           "\n\nGlobal Summary ("),
            kBanner.size() + 1);
  BlockCounts summary = ReadBlock(large.out, "Global Summary");
  EXPECT_EQ(summary.total, 100000);
  EXPECT_EQ(summary.code, 100000);
  EXPECT_NE(large.out.find("\n\n100000 file(s) processed.\n\nDone.\n"), std::string::npos);

  if (kMemoryIsMeasurable) {
    EXPECT_LT(large.peakKb - small.peakKb, 4 * kMegabyte)
        << "10,000 files: " << small.peakKb << " KB, 100,000 files: " << large.peakKb << " KB";
  }
}

// One line of 50 MB is one line, and costs no more memory than as much text
// in short lines: a line too long to hold is classified as it streams.
TEST(HostileTrees, ALongLineCostsNoMoreThanShortLines) {
  constexpr std::size_t kSize = std::size_t{50} << 20;
  ScopedTempDir empty;
  ScopedTempDir shortLines;
  ScopedTempDir oneLine;
  ScopedTempDir scratch;
  WriteRepeated(shortLines.Join("short.c"), "x = 1; /* c */\n", kSize);
  WriteRepeated(oneLine.Join("long.c"), "x = 1; /* c */ ", kSize);

  MeasuredRun base = RunMeasured({empty.path(), "/v"}, scratch);
  EXPECT_EQ(base.status, 0);
  MeasuredRun many = RunMeasured({shortLines.path(), "/v"}, scratch);
  EXPECT_EQ(many.status, 0);
  EXPECT_EQ(many.err, "");
  BlockCounts manyBlock = ReadBlock(many.out, "short.c");
  EXPECT_EQ(manyBlock.total, static_cast<std::int64_t>(kSize / 15 + 1));  // the last one cut
  EXPECT_EQ(manyBlock.code, manyBlock.total);

  MeasuredRun one = RunMeasured({oneLine.path(), "/v"}, scratch);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.err, "");
  BlockCounts oneBlock = ReadBlock(one.out, "long.c");
  EXPECT_EQ(oneBlock.total, 1);
  EXPECT_EQ(oneBlock.code, 1);
  EXPECT_EQ(oneBlock.heading, "long.c (50.0 MB, actual: 50.0 MB)");

  if (kMemoryIsMeasurable) {
    EXPECT_LT(many.peakKb - base.peakKb, 4 * kMegabyte)
        << "empty tree: " << base.peakKb << " KB, short lines: " << many.peakKb << " KB";
    EXPECT_LT(one.peakKb - many.peakKb, 4 * kMegabyte)
        << "short lines: " << many.peakKb << " KB, one line: " << one.peakKb << " KB";
  }
}

// Blobs of 24 MB each, more than the budget of blobs in memory at once: the
// run on every processor holds no more of them than the run on one.
TEST(HostileTrees, BlobsInMemoryDoNotGrowWithTheThreads) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 4) GTEST_SKIP() << "too few processors";
  ScopedTempDir dir;
  ScopedTempDir scratch;
  RunResult made = RunProgram(
      "bash",
      {"-c",
       "set -e; cd \"$0\"; export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null\n"
       "git init -q -b main repo && cd repo\n"
       "for i in 1 2 3 4 5 6 7 8; do\n"
       "  id=$(yes \"int x$i = 1; // $i\" | head -c 25165824 | git hash-object -w --stdin)\n"
       "  git update-index --add --cacheinfo 100644,$id,f$i.c; done\n"
       "git -c user.name=t -c user.email=t@t commit -qm big\n",
       dir.path()});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<std::string> args = {dir.Join("repo"), "/s", "/git:HEAD"};
  MeasuredRun many = RunMeasured(args, scratch);
  EXPECT_EQ(many.status, 0);
  EXPECT_NE(many.out.find("\n8 file(s) processed."), std::string::npos) << many.out;
  MeasuredRun one = RunMeasured(args, scratch, std::chrono::seconds(300), true);
  EXPECT_EQ(one.out, many.out);
  // One thread holds one blob at a time; all of them, without a bound, held
  // one each.
  if (kMemoryIsMeasurable) {
    EXPECT_LT(many.peakKb - one.peakKb, 16 * kMegabyte)
        << "one thread: " << one.peakKb << " KB, all: " << many.peakKb << " KB";
  }
}

// Memory that cannot be had ends the run with one line and status -1,
// whichever thread runs out: the reading of the command line's pattern
// file, or a blob too large for the address space that a counting thread
// reads while a document is being written.
TEST(HostileTrees, MemoryThatCannotBeHadEndsTheRunWithOneLine) {
  if (!kMemoryIsMeasurable) GTEST_SKIP() << "the sanitizer reserves more than the limit";
  ScopedTempDir dir;
  const std::string patterns = dir.Join("patterns");
  WriteFile(patterns, "");
  ASSERT_EQ(truncate(patterns.c_str(), 512 << 20), 0);  // half a gigabyte of NULs
  const std::string kLimit = "--as=400000000";
  RunResult file =
      RunProgram("prlimit", {kLimit, QUORREL_BINARY, dir.path(), "/exclude:@" + patterns});
  EXPECT_EQ(file.status, 255);
  EXPECT_EQ(file.out, "");
  EXPECT_EQ(file.err, "quorrel: out of memory\n");

  RunResult made = RunProgram(
      "bash", {"-c",
               "set -e; cd \"$0\"; export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null\n"
               "git init -q -b main repo && cd repo && printf 'int a;\\n' > a.c && git add a.c\n"
               "big=$(head -c 524288000 /dev/zero | tr '\\0' x | git hash-object -w --stdin)\n"
               "git update-index --add --cacheinfo 100644,$big,big.c\n"
               "git -c user.name=t -c user.email=t@t commit -qm big\n",
               dir.path()});
  ASSERT_EQ(made.status, 0) << made.err;
  for (const char* format : {"/format:text", "/format:json"}) {
    RunResult blob = RunProgram(
        "prlimit", {kLimit, QUORREL_BINARY, dir.Join("repo"), "/s", "/git:HEAD", format});
    EXPECT_EQ(blob.status, 255) << format;
    EXPECT_EQ(blob.err, "quorrel: out of memory\n") << format;
  }
}

// Sockets and FIFOs named like sources are never opened, neither in a listing
// nor named on the command line: opening a FIFO nobody writes would hang.
TEST(HostileTrees, SocketsAndFifosAreNeverOpened) {
  ScopedTempDir dir;
  ScopedTempDir scratch;
  const std::string socketPath = dir.Join("x.c");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path)
    GTEST_SKIP() << "the temporary directory's path is too long for a socket";
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  MakeDirs(dir.Join("sub"));
  ASSERT_EQ(mkfifo(dir.Join("sub/y.c").c_str(), 0644), 0);
  WriteFile(dir.Join("sub/z.c"), "z;\n");

  MeasuredRun walk = RunMeasured({dir.path(), "/s", "/v"}, scratch, std::chrono::seconds(60));
  EXPECT_EQ(walk.status, 0);
  EXPECT_EQ(walk.err, "");
  EXPECT_EQ(walk.out.find("x.c ("), std::string::npos);
  EXPECT_EQ(walk.out.find("y.c ("), std::string::npos);
  EXPECT_NE(walk.out.find("Processing path: " + dir.path() + "\n\n0 file(s) processed.\n\n"),
            std::string::npos);
  EXPECT_NE(walk.out.find("\nz.c ("), std::string::npos);
  EXPECT_NE(walk.out.find("\n1 file(s) processed.\n\nDone.\n"), std::string::npos);

  for (const std::string& special : {socketPath, dir.Join("sub/y.c")}) {
    MeasuredRun named = RunMeasured({special}, scratch, std::chrono::seconds(60));
    EXPECT_EQ(named.status, 0) << special;
    EXPECT_EQ(named.err, "") << special;
    EXPECT_EQ(named.out, kBanner + "\n" + EmptySummary()) << special;
  }
  close(server);
}

// Binary bytes in a file named x.c are counted by the same rules as text: a
// NUL ends its line's counted text (so the "/*" after it opens nothing), and
// other bytes are code or comment bytes.
TEST(HostileTrees, BinaryFilesAreCountedByTheRules) {
  ScopedTempDir dir;
  ScopedTempDir scratch;
  using namespace std::string_literals;
  WriteFile(dir.Join("x.c"),
            "int a;\0/* opens nothing\n"s  // code, 6 characters
            "\0\xff\xfe int b;\n"s         // empty: nothing before the NUL
            "// c\0 x = 1;\n"s             // comment, 4 characters
            "#define X\0\x01\n"s           // directive, 9 characters
            "\x01\x02\x7f\x80\xff\n"s      // code, 5 characters
            "x;\n"s);                      // code: no block comment is open
  // A megabyte of noise, with no 0x1A, which would end it at once.
  std::mt19937 random(5);
  std::string noise(1u << 20, '\0');
  for (char& c : noise) {
    c = static_cast<char>(random() & 0xFF);
    if (c == 0x1A) c = '\n';
  }
  WriteFile(dir.Join("noise.c"), noise);

  MeasuredRun run = RunMeasured({dir.path(), "/v"}, scratch, std::chrono::seconds(120));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  BlockCounts x = ReadBlock(run.out, "x.c");
  EXPECT_EQ(x.heading, "x.c (69 bytes, actual: 26 bytes)");
  EXPECT_EQ(x.code, 3);
  EXPECT_EQ(x.directive, 1);
  EXPECT_EQ(x.empty, 1);
  EXPECT_EQ(x.comment, 1);
  EXPECT_EQ(x.emptyComment, 0);
  EXPECT_EQ(x.total, 6);

  const CLineStats expected = ReferenceCountText(noise);
  BlockCounts n = ReadBlock(run.out, "noise.c");
  EXPECT_EQ(n.code, expected.codeLines - expected.directiveLines);
  EXPECT_EQ(n.directive, expected.directiveLines);
  EXPECT_EQ(n.empty, expected.emptyLines);
  EXPECT_EQ(n.comment, expected.commentLines);
  EXPECT_EQ(n.emptyComment, expected.emptyCommentLines);
  EXPECT_EQ(n.total, expected.lines);
  EXPECT_NE(run.out.find("\n2 file(s) processed.\n\nDone.\n"), std::string::npos);
}

// A file that another program appends to and cuts short while it is read:
// the run ends, and what it counts is made of whole lines. Appends and cuts
// keep the lines in place (every size is a multiple of the line length, and
// the cuts fall on page boundaries), so every line read is code.
TEST(HostileTrees, FileChangingWhileItIsRead) {
  ScopedTempDir dir;
  ScopedTempDir scratch;
  const std::string path = dir.Join("live.c");
  const std::string line = "int x = 1; // c\n";
  ASSERT_EQ(line.size(), 16u);
  WriteRepeated(path, line, std::size_t{8} << 20);

  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return;
    std::string chunk;
    while (chunk.size() < 65536) chunk += line;
    for (unsigned i = 1; !stop; ++i) {
      if (write(fd, chunk.data(), chunk.size()) < 0) break;
      // Only ever shrinks: growing by truncation would add a hole of NULs.
      struct stat st;
      if (i % 4 == 0 && fstat(fd, &st) == 0) {
        const off_t cut = i % 16 == 0 ? 0 : st.st_size / 2 / 4096 * 4096;
        if (ftruncate(fd, cut) != 0) break;
      }
    }
    close(fd);
  });

  for (int round = 0; round < 8; ++round) {
    MeasuredRun run = RunMeasured({path, "/v"}, scratch, std::chrono::seconds(60));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    BlockCounts block = ReadBlock(run.out, "live.c");
    ASSERT_TRUE(block.found) << run.out;
    EXPECT_EQ(block.total,
              block.code + block.directive + block.empty + block.comment + block.emptyComment);
    // Every line is a whole "int x = 1; // c" line, or, where a read races a
    // truncation and the kernel hands back a page of zeros, a line whose
    // text a NUL ends at once: an empty line. Nothing else may appear.
    EXPECT_EQ(block.code + block.empty, block.total)
        << run.out.substr(run.out.find("live.c ("), 520);
    EXPECT_NE(run.out.find("\n1 file(s) processed.\n\nDone.\n"), std::string::npos);
  }
  stop = true;
  writer.join();
}

// A directory whose path is as long as a path may be (4095 bytes) is listed
// and headed; its entries, whose paths cannot fit, are each reported.
TEST(HostileTrees, ADirectoryAsLongAsAPathMayBeIsListed) {
  ScopedTempDir base;
  ScopedTempDir scratch;
  std::string path = base.path();
  ASSERT_LT(path.size(), 3000u);
  while (path.size() < 4095) {
    const std::size_t room = 4095 - path.size() - 1;
    // Components of 200 bytes, shortened once so the last is not empty.
    const std::size_t length = room > 200 ? (room - 200 < 2 ? 150 : 200) : room;
    path += "/" + std::string(length, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
  }
  ASSERT_EQ(path.size(), 4095u);
  const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  const int file = openat(dir, "a.c", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  close(file);
  ASSERT_EQ(mkdirat(dir, "sub", 0755), 0);
  close(dir);

  MeasuredRun run = RunMeasured({base.path(), "/s"}, scratch, std::chrono::seconds(60));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Processing path: " + path + "\n\n\n\nGlobal Summary ("),
            std::string::npos);
  // The file and the sub-directory, each named as far as a path goes.
  EXPECT_EQ(run.err, "\n" + path + ": File name too long\n\n" + path + ": File name too long\n");
}

// A working directory that has been removed is still a directory to list:
// it is headed, and holds nothing.
TEST(HostileTrees, ARemovedWorkingDirectoryIsHeaded) {
  ScopedTempDir dir;
  const std::string gone = dir.Join("gone");
  MakeDirs(gone);
  RunResult run =
      RunProgram("sh", {"-c", "cd \"$1\" && rmdir \"$1\" && exec \"$0\" /s", QUORREL_BINARY, gone});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kBanner + "\nProcessing path: .\n\n\n\n" + EmptySummary());
}

}  // namespace
