// Tests for the counting pipeline: whatever the number of threads, files and
// actions are consumed exactly once each, in the order they were queued.
#include "walk/count_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

namespace {

// Queues `files` files with an action after every seventh, and records the
// order in which everything is consumed.
std::vector<std::string> RunPipeline(unsigned threads, const ScopedTempDir& dir, int files) {
  std::vector<std::string> seen;
  {
    CCountPipeline pipeline(threads, [&seen](CFileJob& job) {
      seen.push_back(job.name + (job.counted ? ":" + std::to_string(job.stats.lines) : ":failed"));
    });
    for (int i = 0; i < files; ++i) {
      std::string name = "f" + std::to_string(i) + ".c";
      pipeline.Count(dir.Join(name), name);
      if (i % 7 == 0) pipeline.Then([&seen, i] { seen.push_back("after " + std::to_string(i)); });
    }
  }
  return seen;
}

TEST(CountPipelineTest, OrderDoesNotDependOnTheNumberOfThreads) {
  ScopedTempDir dir;
  const int kFiles = 6000;  // several times the ring of steps for 2 threads, more than for 8
  for (int i = 0; i < kFiles; ++i) {
    // Every fifth file is missing; sizes vary so files finish out of order.
    if (i % 5 == 3) continue;
    WriteFile(dir.Join("f" + std::to_string(i) + ".c"),
              std::string(static_cast<size_t>(i % 97) * 40, '\n'));
  }
  std::vector<std::string> one = RunPipeline(1, dir, kFiles);
  ASSERT_EQ(one.size(), static_cast<size_t>(kFiles + (kFiles + 6) / 7));
  EXPECT_EQ(one[0], "f0.c:0");
  EXPECT_EQ(one[1], "after 0");
  EXPECT_EQ(one[2], "f1.c:40");
  EXPECT_EQ(one[4], "f3.c:failed");
  for (unsigned threads : {2u, 8u, 31u})
    EXPECT_EQ(RunPipeline(threads, dir, kFiles), one) << threads;
}

// Workers that ran out of work sleep; each batch published after a pause
// must wake every one whose step it holds, or the output would wait for a
// step that nobody counts.
TEST(CountPipelineTest, SleepingWorkersAreWokenForEachBatch) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\nb;\n");
  std::vector<int> seen;
  CCountPipeline pipeline(
      8, [&seen](CFileJob& job) { seen.push_back(static_cast<int>(job.stats.lines)); });
  int queued = 0;
  for (int batch = 0; batch < 20; ++batch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // long enough to fall asleep
    for (int i = 0; i < 3 + batch * 7; ++i, ++queued) pipeline.Count(dir.Join("a.c"), "a.c");
    pipeline.Publish();
    if (batch % 4 == 3) pipeline.Drain();
  }
  pipeline.Drain();
  EXPECT_EQ(seen, std::vector<int>(static_cast<std::size_t>(queued), 2));
}

// Batches handed over while the workers go from waiting in the open to
// sleeping, at every moment of it, are counted by the workers alone, the
// walk not helping: a wake-up lost on the way leaves them asleep with files
// handed over.
TEST(CountPipelineTest, NoWorkerSleepsOnAFileHandedOver) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  std::atomic<int> consumed{0};
  CCountPipeline pipeline(8, [&consumed](CFileJob&) { ++consumed; });
  int queued = 0;
  // The pauses reach past the time a worker waits in the open (a few
  // hundred microseconds at most) before it sleeps.
  for (int round = 0; round < 2000; ++round) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(round % 601)) {
    }
    for (int i = 0; i < 9; ++i, ++queued) pipeline.Count(dir.Join("a.c"), "a.c");
    pipeline.Publish();
    const auto handedOver = std::chrono::steady_clock::now();
    while (consumed.load() < queued &&
           std::chrono::steady_clock::now() - handedOver < std::chrono::seconds(10)) {
      std::this_thread::yield();
    }
    ASSERT_EQ(consumed.load(), queued) << "round " << round;
  }
  pipeline.Drain();
}

TEST(CountPipelineTest, DrainWaitsForEverythingQueued) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  int consumed = 0;
  CCountPipeline pipeline(4, [&consumed](CFileJob&) { ++consumed; });
  for (int i = 0; i < 10; ++i) pipeline.Count(dir.Join("a.c"), "a.c");
  pipeline.Drain();
  EXPECT_EQ(consumed, 10);
  pipeline.Count(dir.Join("a.c"), "a.c");
  pipeline.Drain();
  EXPECT_EQ(consumed, 11);
}

TEST(CountPipelineTest, AnErrorWhileConsumingReachesTheWalk) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  for (unsigned threads : {1u, 4u}) {
    int consumed = 0;
    // Whichever thread consumes, the error comes back to the caller, and
    // leaving the pipeline while it is raised does not wait for the rest.
    EXPECT_THROW(
        {
          CCountPipeline pipeline(threads, [&consumed](CFileJob&) {
            if (++consumed == 3) throw std::runtime_error("consume failed");
          });
          for (int i = 0; i < 1000; ++i) pipeline.Count(dir.Join("a.c"), "a.c");
          pipeline.Drain();
        },
        std::runtime_error)
        << threads;
    EXPECT_EQ(consumed, 3) << threads;
  }
}

}  // namespace
