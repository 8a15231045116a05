#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Several jobs one after the other on one pool, as a run gives it the intake and then the site:
// each item is done once, by one worker at a time per slot, and what it wrote is seen by the
// caller once wait_for returns, whatever the order in which the caller waits.
TEST(WorkerPool, EachItemOnceInEveryJobWithOneWorkerPerSlot) {
  for (int workers : {1, 2, 8}) {
    WorkerPool pool(workers);
    EXPECT_EQ(pool.slots(), workers) << workers;  // this machine gives the threads asked for
    for (int count : {0, 1, 7, 500}) {
      std::vector<int> value(static_cast<std::size_t>(count), 0);
      std::unique_ptr<std::atomic<int>[]> times(new std::atomic<int>[count + 1]);
      for (int i = 0; i < count; ++i) times[i].store(0);
      std::unique_ptr<std::atomic<bool>[]> in_use(new std::atomic<bool>[pool.slots()]);
      for (int s = 0; s < pool.slots(); ++s) in_use[s].store(false);
      std::atomic<bool> shared_slot{false};
      {
        PoolJob job(pool, count, [&](int i, int slot) {
          if (slot < 0 || slot >= pool.slots() || in_use[slot].exchange(true)) shared_slot = true;
          value[static_cast<std::size_t>(i)] = i * 3 + 1;  // plain: wait_for must publish it
          times[i].fetch_add(1);
          in_use[slot].store(false);
        });
        // The last item first, then the rest in order.
        if (count > 0) {
          job.wait_for(count - 1);
          EXPECT_EQ(value[static_cast<std::size_t>(count - 1)], count * 3 - 2);
        }
        for (int i = 0; i < count; ++i) {
          job.wait_for(i);
          EXPECT_EQ(value[static_cast<std::size_t>(i)], i * 3 + 1) << workers << " " << i;
        }
      }
      for (int i = 0; i < count; ++i) EXPECT_EQ(times[i].load(), 1) << workers << " " << i;
      EXPECT_FALSE(shared_slot) << workers;
    }
  }
}

// A job ended early (a fatal stop at a player) begins no item after it ends, leaves none half
// done, and the pool takes the next job as usual.
TEST(WorkerPool, JobEndedEarlyLeavesNoItemRunning) {
  for (int workers : {1, 4}) {
    WorkerPool pool(workers);
    std::atomic<int> begun{0}, ended{0};
    {
      PoolJob job(pool, 100000, [&](int, int) {
        begun.fetch_add(1);
        ended.fetch_add(1);
      });
      job.wait_for(2);
    }
    const int after = begun.load();
    EXPECT_EQ(ended.load(), after) << workers;
    EXPECT_GE(after, 3) << workers;
    // Without threads the caller does exactly the items it waited for.
    if (workers == 1) {
      EXPECT_EQ(after, 3);
    }
    std::atomic<int> next{0};
    {
      PoolJob job(pool, 10, [&](int, int) { next.fetch_add(1); });
      job.wait_for(9);
      for (int i = 0; i < 9; ++i) job.wait_for(i);
    }
    EXPECT_EQ(next.load(), 10) << workers;
    EXPECT_EQ(begun.load(), after) << workers;  // nothing of the first job ran meanwhile
  }
}

// Threads given to a pool while a job is under way take up its items at once: here the first
// two threads each hold an item until an item runs on a thread started later, which never
// happens unless the new threads join the job. A pool without threads stays without.
TEST(WorkerPool, ThreadsGivenDuringAJobJoinIt) {
  WorkerPool pool(2);
  std::mutex mutex;
  std::condition_variable joined;
  bool later_slot = false;
  std::unique_ptr<std::atomic<int>[]> times(new std::atomic<int>[40]);
  for (int i = 0; i < 40; ++i) times[i].store(0);
  {
    PoolJob job(pool, 40, [&](int i, int slot) {
      times[i].fetch_add(1);
      std::unique_lock<std::mutex> lock(mutex);
      if (slot >= 2) {
        later_slot = true;
        joined.notify_all();
      } else if (i < 2) {
        // Bounded only so that a pool that never lets them join fails instead of hanging.
        EXPECT_TRUE(joined.wait_for(lock, std::chrono::minutes(1), [&] { return later_slot; }));
      }
    });
    pool.grow(6);
    EXPECT_EQ(pool.threads(), 6);
    for (int i = 0; i < 40; ++i) job.wait_for(i);
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(times[i].load(), 1) << i;
  // The next job runs on all of them.
  std::atomic<int> done{0};
  {
    PoolJob job(pool, 100, [&](int, int slot) { done.fetch_add(slot < 6 ? 1 : 1000); });
    job.wait_for(99);
    for (int i = 0; i < 99; ++i) job.wait_for(i);
  }
  EXPECT_EQ(done.load(), 100);

  WorkerPool alone(1);
  alone.grow(4);
  EXPECT_EQ(alone.threads(), 0);
  int calls = 0;
  {
    PoolJob job(alone, 3, [&](int, int slot) { calls += slot == 0; });
    job.wait_for(2);
  }
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace platform
