// Tests for the counting pipeline: whatever the number of threads, files and
// actions are consumed exactly once each, in the order they were queued.
#include "walk/pipeline/count_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "walk/memory_source.h"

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

// Waits until `consumed` reaches `target`, for 10 seconds at most: a guard
// against a pipeline whose workers sleep on, not a measure of time.
bool WaitForConsumed(const std::atomic<int>& consumed, int target) {
  const auto start = std::chrono::steady_clock::now();
  while (consumed.load() < target &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::yield();
  }
  return consumed.load() == target;
}

// Workers that ran out of work sleep; each batch published after a pause,
// small or large, must wake enough of them to count it without the walk's
// help, which only a drain gives.
TEST(CountPipelineTest, SleepingWorkersAreWokenForEachBatch) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\nb;\n");
  std::vector<int> seen;
  std::atomic<int> consumed{0};
  CCountPipeline pipeline(8, [&seen, &consumed](CFileJob& job) {
    seen.push_back(static_cast<int>(job.stats.lines));
    ++consumed;
  });
  int queued = 0;
  for (int batch = 0; batch < 20; ++batch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // long enough to fall asleep
    for (int i = 0; i < 3 + batch * 7; ++i, ++queued) pipeline.Count(dir.Join("a.c"), "a.c");
    pipeline.Publish();
    ASSERT_TRUE(WaitForConsumed(consumed, queued)) << "batch " << batch;
  }
  pipeline.Drain();
  EXPECT_EQ(seen, std::vector<int>(static_cast<std::size_t>(queued), 2));
}

// Batches handed over while the workers go from waiting in the open to
// sleeping, at many moments of it, are counted by the workers alone, the
// walk not helping: a wake-up lost on the way leaves them asleep with files
// handed over. (It catches a lost wake-up that the pauses meet, not every
// one: the window of a race between a worker's last look and its sleep is
// far narrower than the steps of the pauses.)
TEST(CountPipelineTest, NoWorkerSleepsOnAFileHandedOver) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  std::atomic<int> consumed{0};
  CCountPipeline pipeline(8, [&consumed](CFileJob&) { ++consumed; });
  int queued = 0;
  // The pauses reach past the time a worker waits in the open before it
  // sleeps (about 120 microseconds on the machine the test was written on;
  // the wait is counted in spins, not in time).
  for (int round = 0; round < 2000; ++round) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(round % 601)) {
    }
    for (int i = 0; i < 9; ++i, ++queued) pipeline.Count(dir.Join("a.c"), "a.c");
    pipeline.Publish();
    ASSERT_TRUE(WaitForConsumed(consumed, queued)) << "round " << round;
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

// Runs `run`; one that has not ended after 20 seconds hangs, and ends the
// test program with a failure, as nothing else can stop it.
template <class Run>
void WithinTime(Run run) {
  auto result = std::async(std::launch::async, run);
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    std::fprintf(stderr, "the pipeline did not end within 20 seconds\n");
    std::_Exit(1);
  }
  result.get();
}

// An error raised while a file is counted, by its source or its stream, on
// a worker or on the walk's own thread, ends the pipeline and reaches the
// caller; no file after it is shown.
TEST(CountPipelineTest, AnErrorWhileCountingReachesTheWalk) {
  for (auto fault : {CMemorySource::OpenFault::kThrow, CMemorySource::OpenFault::kThrowOnRead}) {
    for (unsigned threads : {1u, 2u, 8u}) {
      CMemorySource source;
      for (int i = 0; i < 2000; ++i) source.File("f" + std::to_string(i) + ".c", "a;\n");
      source.Fault("f700.c", fault);
      int consumed = 0;
      WithinTime([&] {
        EXPECT_THROW(
            {
              CCountPipeline pipeline(
                  threads, [&consumed](CFileJob&) { ++consumed; }, source);
              for (int i = 0; i < 2000; ++i) {
                pipeline.Count("f" + std::to_string(i) + ".c", "f.c");
                if (i % 100 == 0) pipeline.Then([] {});
              }
              pipeline.Drain();
            },
            std::runtime_error)
            << threads;
      });
      // On one thread every file before it is shown; on more, the files
      // still being counted when it is raised are not.
      if (threads == 1)
        EXPECT_EQ(consumed, 700);
      else
        EXPECT_LE(consumed, 700) << threads;
    }
  }
}

// A file that could not be opened for want of descriptors waits for another
// file being counted to close: when counting that one throws instead, the
// waiting thread must still be let go, or the run never ends.
TEST(CountPipelineTest, AnErrorWhileAnotherFileWaitsForADescriptorEndsTheRun) {
  CMemorySource source;
  source.File("a.c", "a;\n").File("b.c", "b;\n");
  source.Fault("a.c", CMemorySource::OpenFault::kThrow)
      .Fault("b.c", CMemorySource::OpenFault::kError, EMFILE);
  std::atomic<bool> bOpened{false};
  source.onOpen = [&bOpened](const std::string& path) {
    if (path == "b.c") {
      bOpened = true;
      return;
    }
    // a.c fails once b.c, on the other thread, has begun to wait.
    const auto start = std::chrono::steady_clock::now();
    while (!bOpened && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  WithinTime([&] {
    CCountPipeline pipeline(
        2, [](CFileJob&) {}, source);
    pipeline.Count("a.c", "a.c");
    pipeline.Count("b.c", "b.c");
    EXPECT_THROW(pipeline.Drain(), std::runtime_error);
  });
}

}  // namespace
