// Tests for the walk's rules through its two seams, a source held in memory
// and a reporter that records the events: order, headings, dot directories,
// names too long, each directory once, and errors, with no file system.
#include "walk/process_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/memory_source.h"
#include "walk/recording_reporter.h"

namespace {

using Events = std::vector<std::string>;
using Fault = CMemorySource::OpenFault;

// Runs `run` and returns what it returned; a run that has not ended after
// 20 seconds hangs, and ends the test program with a failure, as nothing
// else can stop it.
template <class Run>
auto WithinTime(Run run) {
  auto result = std::async(std::launch::async, run);
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    std::fprintf(stderr, "the walk did not end within 20 seconds\n");
    std::_Exit(1);
  }
  return result.get();
}

class ProcessPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_console = CConsole();
    g_console.flags = OPT_SUBDIRS;
  }
  void TearDown() override { g_console = CConsole(); }

  // Walks `path` of `source` and returns the events of the run.
  Events Walk(CMemorySource& source, const std::string& path = "root") {
    CRecordingReporter reporter;
    WithinTime([&] {
      ProcessPath(path.c_str(), reporter, source);
      return 0;
    });
    EXPECT_FALSE(reporter.overlapped);
    return reporter.events;
  }
};

TEST_F(ProcessPathTest, FilesOfADirectoryComeBeforeItsSubdirectoriesInListingOrder) {
  CMemorySource source;
  source.Directory("root/b")
      .File("root/b/deep/x.c", "1;\n")
      .File("root/z.c", "1;\n2;\n")
      .Directory("root/a")
      .File("root/a/y.java", "1;\n")
      .File("root/m.h", "1;\n")
      .File("root/notes.txt", "not a source file\n");
  EXPECT_EQ(Walk(source), (Events{
                              "run root",
                              "dir root",
                              "file root/z.c z.c C 2",
                              "file root/m.h m.h C/C++ Header 1",
                              "end 2 3",
                              "dir root/b",
                              "end 0 0",
                              "dir root/b/deep",
                              "file root/b/deep/x.c x.c C 1",
                              "end 1 1",
                              "dir root/a",
                              "file root/a/y.java y.java Java 1",
                              "end 1 1",
                              "finish 4 5",
                          }));
}

TEST_F(ProcessPathTest, WithoutSubdirectoriesOnlyTheDirectoryItselfIsWalked) {
  g_console.flags = 0;
  CMemorySource source;
  source.File("root/a.c", "1;\n").File("root/sub/b.c", "1;\n");
  EXPECT_EQ(Walk(source),
            (Events{"run root", "dir root", "file root/a.c a.c C 1", "end 1 1", "finish 1 1"}));
}

TEST_F(ProcessPathTest, AFileAsThePathIsHeadedWithItself) {
  CMemorySource source;
  source.File("root/a.cpp", "1;\n2;\n").File("root/b.c", "1;\n");
  EXPECT_EQ(Walk(source, "root/a.cpp"),
            (Events{"run root/a.cpp", "dir root/a.cpp", "file root/a.cpp a.cpp C++ 2", "end 1 2",
                    "finish 1 2"}));
  // A file that is no source file is headed, and counts nothing.
  source.File("root/readme.txt", "text\n");
  EXPECT_EQ(Walk(source, "root/readme.txt"),
            (Events{"run root/readme.txt", "dir root/readme.txt", "end 0 0", "finish 0 0"}));
}

TEST_F(ProcessPathTest, NothingToWalkStartsAndFinishesTheRunAlone) {
  CMemorySource source;
  source.Directory("root");
  EXPECT_EQ(Walk(source, "missing"), (Events{"run missing", "finish 0 0"}));
  // An empty directory still has its heading.
  EXPECT_EQ(Walk(source), (Events{"run root", "dir root", "end 0 0", "finish 0 0"}));
}

TEST_F(ProcessPathTest, DirectoriesWhoseNamesBeginWithADotAreNotEntered) {
  CMemorySource source;
  source.File("root/.git/a.c", "1;\n")
      .File("root/.hidden.c", "1;\n")  // a file with a dot is counted
      .File("root/..x/b.c", "1;\n")
      .File("root/x./c.c", "1;\n");
  EXPECT_EQ(Walk(source), (Events{
                              "run root",
                              "dir root",
                              "file root/.hidden.c .hidden.c C 1",
                              "end 1 1",
                              "dir root/x.",
                              "file root/x./c.c c.c C 1",
                              "end 1 1",
                              "finish 2 2",
                          }));
}

TEST_F(ProcessPathTest, ADirectoryIsWalkedOnceThroughTheFirstPathToIt) {
  CMemorySource source;
  source.File("root/a/x.c", "1;\n").Directory("root/b").File("root/c/y.c", "1;\n");
  source
      .Alias("root/b/again", "root/a")  // a second path to a
      .Alias("root/c/up", "root");      // a link to an ancestor
  EXPECT_EQ(Walk(source), (Events{
                              "run root",
                              "dir root",
                              "end 0 0",
                              "dir root/a",
                              "file root/a/x.c x.c C 1",
                              "end 1 1",
                              "dir root/b",
                              "end 0 0",
                              "dir root/c",
                              "file root/c/y.c y.c C 1",
                              "end 1 1",
                              "finish 2 2",
                          }));
}

TEST_F(ProcessPathTest, DirectoriesWithoutAnIdentityAreWalkedThroughEveryPath) {
  // As in a git tree, where two equal sub-trees are two directories.
  CMemorySource source;
  source.File("root/a/x.c", "1;\n").Directory("root/b");
  source.Alias("root/b/again", "root/a").NoIdentity("root/a").NoIdentity("root/b/again");
  EXPECT_EQ(Walk(source).back(), "finish 2 2");
  // One the source cannot identify is passed over without a word.
  source.Unidentifiable("root/a");
  EXPECT_EQ(Walk(source),
            (Events{"run root", "dir root", "end 0 0", "dir root/b", "end 0 0", "finish 0 0"}));
}

TEST_F(ProcessPathTest, EntriesWhosePathsDoNotFitAreReportedAndPassedOver) {
  // The root's path leaves room for a name of 8 bytes after its separator.
  const std::string root = "root/" + std::string(platform::MAX_PATH - 1 - 5 - 9, 'd');
  CMemorySource source;
  source.File(root + "/fits.c", "1;\n")
      .File(root + "/too_long.c", "1;\n")
      .File(root + "/sub_dir_x/a.c", "1;\n")
      .File(root + "/sub/b.c", "1;\n")
      .File(root + "/sub/bb_b.c", "1;\n");
  // Reported as far as the path goes.
  auto cut = [](const std::string& path) { return path.substr(0, platform::MAX_PATH - 1); };
  EXPECT_EQ(Walk(source, root), (Events{
                                    "run " + root,
                                    "dir " + root,
                                    "file " + root + "/fits.c fits.c C 1",
                                    "failed " + cut(root + "/too_long.c") + ": File name too long",
                                    "failed " + cut(root + "/sub_dir_x") + ": File name too long",
                                    "end 1 1",
                                    "dir " + root + "/sub",
                                    "file " + root + "/sub/b.c b.c C 1",
                                    "failed " + cut(root + "/sub/bb_b.c") + ": File name too long",
                                    "end 1 1",
                                    "finish 2 2",
                                }));
}

// A root that is itself longer than a path may be (Windows reaches one
// through "\\?\") is listed, and each entry is reported as too long; nothing
// is copied past the walk's buffers.
TEST_F(ProcessPathTest, ARootLongerThanAPathMayBeHasEveryEntryReported) {
  const std::string root = "root/" + std::string(platform::MAX_PATH + 100, 'r');
  CMemorySource source;
  source.File(root + "/a.c", "1;\n").File(root + "/sub/b.c", "1;\n");
  auto cut = [](const std::string& path) { return path.substr(0, platform::MAX_PATH - 1); };
  EXPECT_EQ(Walk(source, root), (Events{
                                    "run " + root,
                                    "dir " + root,
                                    "failed " + cut(root + "/a.c") + ": File name too long",
                                    "failed " + cut(root + "/sub") + ": File name too long",
                                    "end 0 0",
                                    "finish 0 0",
                                }));
}

TEST_F(ProcessPathTest, ErrorsAreReportedAmongTheFilesOfTheirDirectory) {
  CMemorySource source;
  source.File("root/a.c", "1;\n")
      .File("root/denied.c", "")
      .File("root/library.c", "")
      .File("root/gone.c", "")
      .File("root/z.c", "1;\n")
      .File("root/locked/x.c", "1;\n")
      .File("root/odd/y.c", "1;\n");
  source.Fault("root/denied.c", Fault::kError, EACCES)
      .Fault("root/library.c", Fault::kError, 0, "object not found")
      .Fault("root/gone.c", Fault::kAbsent)
      .BadEntry("root", "bad\x01name", "invalid name, not followed")
      .BadEntry("root/odd", "", "the directory is damaged")
      .Unlistable("root/locked");
  EXPECT_EQ(Walk(source), (Events{
                              "run root",
                              "dir root",
                              "file root/a.c a.c C 1",
                              "failed root/denied.c: " + platform::ErrorDescription(EACCES),
                              "failed root/library.c: object not found",
                              "file root/z.c z.c C 1",
                              "failed root/bad\x01name: invalid name, not followed",
                              "end 2 2",
                              // A listing that fails has no heading.
                              "dir root/odd",
                              "file root/odd/y.c y.c C 1",
                              "failed root/odd: the directory is damaged",
                              "end 1 1",
                              "finish 3 3",
                          }));
}

// Counting that throws, on whichever thread counts the file, ends the run
// with that error: the walk neither hangs nor goes on to report more.
TEST_F(ProcessPathTest, AnErrorRaisedWhileCountingEndsTheRun) {
  for (Fault fault : {Fault::kThrow, Fault::kThrowOnRead}) {
    CMemorySource source;
    for (int i = 0; i < 500; ++i)
      source.File("root/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".c", "1;\n");
    source.Fault("root/d3/f234.c", fault);
    CRecordingReporter reporter;
    const bool thrown = WithinTime([&] {
      try {
        ProcessPath("root", reporter, source);
      } catch (const std::runtime_error&) {
        return true;
      }
      return false;
    });
    EXPECT_TRUE(thrown);
    ASSERT_FALSE(reporter.events.empty());
    EXPECT_NE(reporter.events.back().rfind("finish", 0), 0u) << "the run was not ended";
    for (const std::string& event : reporter.events)
      EXPECT_EQ(event.find("f234.c"), std::string::npos) << event;
  }
}

}  // namespace
