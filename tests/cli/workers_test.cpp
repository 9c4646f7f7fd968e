// The worker pool of the commands that read many images: results and output in the order asked
// for, each piece's messages beside its output, a failure at its own turn.
#include "cli/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "cli/cli.h"

namespace pk::cli {
namespace {

// Piece 0 cannot finish before the last piece has started: the pieces run at once, and still come
// out in order, each with its own output.
TEST(Workers, PiecesRunAtOnceAndComeOutInOrder) {
  constexpr std::size_t kCount = 40;
  std::mutex mutex;
  std::condition_variable lastStarted;
  bool started = false;
  std::vector<std::size_t> order;
  std::string shown;
  RunInOrder(
      kCount, 4,
      [&](std::size_t i, std::size_t) {
        if (i == 0) {
          std::unique_lock lock(mutex);
          lastStarted.wait(lock, [&] { return started; });
        }
        if (i == 3) {
          const std::lock_guard lock(mutex);
          started = true;
          lastStarted.notify_all();
        }
        Out("out " + std::to_string(i) + "\n");
        if (i % 5 == 0) ReportLine("trouble " + std::to_string(i));
        return static_cast<int>(i * 2);
      },
      [&](std::size_t i, int result, const CapturedOutput& output) {
        EXPECT_EQ(result, static_cast<int>(i * 2));
        order.push_back(i);
        for (const auto& chunk : output.chunks) shown += (chunk.error ? "E:" : "O:") + chunk.text;
      });
  std::vector<std::size_t> expected(kCount);
  std::string expectedShown;
  for (std::size_t i = 0; i < kCount; ++i) {
    expected[i] = i;
    expectedShown += "O:out " + std::to_string(i) + "\n";
    if (i % 5 == 0) expectedShown += "E:platterkin-cli: trouble " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(shown, expectedShown);
}

// What a caller keeps for each worker number is used by one thread alone: a number is never at
// work on two pieces at once, and always on the same thread.
TEST(Workers, EachWorkerNumberIsOneThread) {
  for (const auto& [count, jobs] : {std::pair<std::size_t, int>{200, 6}, {3, 8}, {50, 1}}) {
    SCOPED_TRACE(std::to_string(count) + " pieces, " + std::to_string(jobs) + " jobs");
    const std::size_t workers = WorkerCount(count, jobs);
    EXPECT_EQ(workers, std::min<std::size_t>(count, static_cast<std::size_t>(jobs)));
    std::vector<std::atomic<bool>> busy(workers);
    std::mutex mutex;
    std::vector<std::thread::id> thread(workers);
    std::vector<std::string> trouble;
    RunInOrder(
        count, jobs,
        [&](std::size_t i, std::size_t worker) {
          if (worker >= workers) {
            const std::lock_guard lock(mutex);
            trouble.push_back("piece " + std::to_string(i) + " got worker " + std::to_string(worker));
            return 0;
          }
          if (busy[worker].exchange(true)) {
            const std::lock_guard lock(mutex);
            trouble.push_back("worker " + std::to_string(worker) + " on two pieces at once");
          }
          {
            const std::lock_guard lock(mutex);
            if (thread[worker] == std::thread::id()) thread[worker] = std::this_thread::get_id();
            if (thread[worker] != std::this_thread::get_id())
              trouble.push_back("worker " + std::to_string(worker) + " on another thread at piece " +
                                std::to_string(i));
          }
          std::this_thread::yield();
          busy[worker] = false;
          return 0;
        },
        [](std::size_t, int, const CapturedOutput&) {});
    EXPECT_TRUE(trouble.empty()) << ::testing::PrintToString(trouble);
  }
}

TEST(Workers, FailureEndsTheRunAtItsTurn) {
  for (const int jobs : {1, 6}) {
    SCOPED_TRACE(jobs);
    std::vector<std::size_t> handed;
    std::atomic<int> ran = 0;
    EXPECT_THROW(RunInOrder(
                     100, jobs,
                     [&](std::size_t i, std::size_t) {
                       ++ran;
                       if (i == 7) throw std::runtime_error("seven");
                       return 0;
                     },
                     [&](std::size_t i, int, const CapturedOutput&) { handed.push_back(i); }),
                 std::runtime_error);
    EXPECT_EQ(handed.size(), 7u);
    EXPECT_LT(ran.load(), 100);  // the workers stopped instead of reading on
  }
}

TEST(Workers, JobsMustBeAWholeNumberFromOne) {
  EXPECT_EQ(ParseJobs("1"), 1);
  EXPECT_EQ(ParseJobs("15"), 15);
  for (const char* bad : {"0", "-1", "x", "4x", "", "99999"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseJobs(bad), Failure);
  }
  EXPECT_GE(DefaultJobs(), 1);
}

}  // namespace
}  // namespace pk::cli
