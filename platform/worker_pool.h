// A fixed set of threads that a run starts once and hands its parallel steps one after another:
// the intake's readings of the pages, then the rendering of the site. Each step is a PoolJob of
// numbered items, which the threads claim in order of number; the caller waits for the items it
// needs, usually in that same order, and does what must be done in order on its own thread.
//
// A pool may be given more threads later (grow), even while a job is under way, which they then
// join: the intake reads on no more threads than gain it anything, while the rendering that
// follows may have work for every core.
//
// Where the pool has no thread (one worker asked for, or the system gives none), a job's items
// are done on the caller's thread as it waits for them, in order, so that a step is written one
// way for both. A pool runs one job at a time; it owns no data of the jobs.
#ifndef PLATFORM_WORKER_POOL_H_
#define PLATFORM_WORKER_POOL_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class PoolJob;

class WorkerPool {
 public:
  /// Starts `workers` threads when `workers` is above 1 (fewer when the system gives no more),
  /// none otherwise.
  explicit WorkerPool(int workers);
  /// Joins the threads (after close(), if not called yet). REQUIRES: no job is under way.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Starts threads until the pool has `workers` (fewer when the system gives no more); a job
  /// under way is taken up by them at once. A pool without threads stays without (its jobs are
  /// done by the caller). Called only by the thread that makes the jobs.
  void grow(int workers);

  /// Tells every thread to end without waiting for any, so that a caller ending several pools
  /// lets their threads end at the same time; destruction then only joins them. No job may be
  /// made after it. REQUIRES: no job is under way.
  void close();
  /// Waits until every thread has ended (after close(), if not called yet), so that what the
  /// caller frees next is freed in a process of fewer threads, which costs the system less.
  /// REQUIRES: no job is under way.
  void join();

  /// The threads started; 0 when every item is done on the caller's thread.
  int threads() const { return static_cast<int>(threads_.size()); }
  /// The worker numbers an item may be given (for a buffer per worker): threads(), at least 1.
  int slots() const { return threads_.empty() ? 1 : threads(); }

 private:
  friend class PoolJob;
  void work(int slot);
  void start(int workers);

  std::mutex mutex_;
  std::condition_variable wake_;  // a job came, or the pool is closing
  std::condition_variable idle_;  // an item was done, or a thread left its job
  PoolJob* job_ = nullptr;
  std::uint64_t generation_ = 0;  // counts the jobs, so that a thread takes each once
  int busy_ = 0;                  // threads inside the job
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

class PoolJob {
 public:
  /// What the job does for item `item` on the worker numbered `slot` (0 <= slot <
  /// pool.slots(), as many as the pool has when the item runs); no two items run at once with
  /// the same slot.
  using Work = std::function<void(int item, int slot)>;

  /// Starts items 0 to count - 1 of `work` on the pool. REQUIRES: no other job of the pool is
  /// under way, and `work` may be called from any thread.
  PoolJob(WorkerPool& pool, int count, Work work);
  /// Stops the job: an item not yet begun is never begun; waits for those under way.
  ~PoolJob();
  PoolJob(const PoolJob&) = delete;
  PoolJob& operator=(const PoolJob&) = delete;

  /// Returns once item `item` is done; what it wrote is then visible to the caller. Without
  /// threads, does every item up to it that is not done yet, in order, on this thread.
  void wait_for(int item);

 private:
  friend class WorkerPool;
  // Claims and does items until none is left or the job is stopped.
  void run(int slot);

  WorkerPool& pool_;
  const int count_;
  const Work work_;
  std::atomic<int> next_{0};
  std::atomic<bool> stopped_{false};
  std::unique_ptr<std::atomic<bool>[]> done_;
};

}  // namespace platform

#endif  // PLATFORM_WORKER_POOL_H_
