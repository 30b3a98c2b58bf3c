#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Dialog.h"
#include "platform/ParallelFor.h"
#include "platform/Task.h"

namespace vantrosk {
namespace {

TEST(ParallelFor, RunsEveryItemOnceAndReportsProgressOnTheCallingThread) {
  for (int threads : {1, 3}) {
    std::vector<std::atomic<int>> runs(50);
    std::vector<int> reported;
    const std::thread::id caller = std::this_thread::get_id();
    bool progressElsewhere = false;
    const TLoopOutcome out = ParallelFor(
        50, threads, nullptr,
        [&](int i, int slot) {
          EXPECT_LT(slot, threads);
          ++runs[static_cast<size_t>(i)];
          return true;
        },
        [&](int done) {
          progressElsewhere |= std::this_thread::get_id() != caller;
          reported.push_back(done);
        });
    EXPECT_EQ(out.done, 50) << threads;
    EXPECT_FALSE(out.stopped || out.cancelled) << threads;
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1) << threads;
    EXPECT_FALSE(progressElsewhere) << threads;
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << threads;
    EXPECT_EQ(reported.back(), 50) << threads;
  }
}

// A cancel request raised by one item: the items under way finish, no other is claimed, and
// every item before the lowest unfinished one has run.
TEST(ParallelFor, CancelStopsClaimingAndKeepsTheFinishedItems) {
  for (int threads : {1, 2, 4}) {
    TSilentDialog quiet;
    TTask task(quiet);
    std::vector<std::atomic<int>> runs(1000);
    const TLoopOutcome out = ParallelFor(1000, threads, &task, [&](int i, int) {
      if (i == 10) task.RequestCancel();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ++runs[static_cast<size_t>(i)];
      return true;
    });
    EXPECT_TRUE(out.cancelled) << threads;
    EXPECT_LT(out.done, 10 + 2 * threads) << threads;
    int finished = 0;
    for (const auto& r : runs) finished += r.load();
    EXPECT_EQ(finished, out.done) << threads;
    for (int i = 0; i <= 10; ++i)
      EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << threads << " item " << i;
  }
}

TEST(ParallelFor, AnItemAskingToStopEndsTheLoopWithoutCancel) {
  for (int threads : {1, 3}) {
    std::atomic<int> claimed{0};
    const TLoopOutcome out = ParallelFor(500, threads, nullptr, [&](int i, int) {
      ++claimed;
      return i != 5;
    });
    EXPECT_TRUE(out.stopped) << threads;
    EXPECT_FALSE(out.cancelled) << threads;
    EXPECT_LT(claimed.load(), 500) << threads;
  }
}

// Several items throw: the loop stops and the caller gets the lowest-numbered item's exception,
// whatever thread met it first.
TEST(ParallelFor, TheFirstItemsExceptionReachesTheCaller) {
  for (int threads : {1, 4}) {
    std::atomic<int> after{0};
    try {
      ParallelFor(200, threads, nullptr, [&](int i, int) -> bool {
        if (i == 3 || i == 4 || i == 7) throw std::runtime_error("item " + std::to_string(i));
        if (i > 40) {
          // Slow late items: on a loaded machine the thread that throws may start well after the
          // others, which must still not finish the loop before it stops.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ++after;
        }
        return true;
      });
      ADD_FAILURE() << "no exception, " << threads << " threads";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 3") << threads;
    }
    EXPECT_LT(after.load(), 200 - 41) << threads;
  }
}

TEST(Task, AChildFollowsItsParentsCancelAndNotTheOtherWay) {
  TSilentDialog quiet;
  TTask batch(quiet), run(quiet, &batch), other(quiet, &batch);
  run.RequestCancel();
  EXPECT_TRUE(run.CancelRequested());
  EXPECT_FALSE(batch.CancelRequested());
  EXPECT_FALSE(other.CancelRequested());
  batch.RequestCancel();
  EXPECT_TRUE(other.CancelRequested());
}

}  // namespace
}  // namespace vantrosk
