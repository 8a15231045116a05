#include "platform/worker_pool.h"

#include <system_error>

namespace platform {

WorkerPool::WorkerPool(int workers) {
  if (workers > 1) start(workers);
}

void WorkerPool::grow(int workers) {
  if (!threads_.empty()) start(workers);
}

void WorkerPool::start(int workers) {
  // Only this thread changes threads_; a thread started now sees the job under way, if any, as
  // one it has not taken yet.
  for (int slot = threads(); slot < workers; ++slot) {
    try {
      threads_.emplace_back([this, slot] { work(slot); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads; those started do the work
    }
  }
}

void WorkerPool::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
}

WorkerPool::~WorkerPool() { join(); }

void WorkerPool::join() {
  close();
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void WorkerPool::work(int slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t taken = 0;
  for (;;) {
    wake_.wait(lock, [&] { return closing_ || (job_ != nullptr && generation_ != taken); });
    if (closing_) return;
    taken = generation_;
    PoolJob* job = job_;
    ++busy_;
    lock.unlock();
    job->run(slot);
    lock.lock();
    --busy_;
    idle_.notify_all();
  }
}

PoolJob::PoolJob(WorkerPool& pool, int count, Work work)
    : pool_(pool),
      count_(count),
      work_(std::move(work)),
      done_(new std::atomic<bool>[static_cast<std::size_t>(count > 0 ? count : 0)]) {
  for (int i = 0; i < count_; ++i) done_[static_cast<std::size_t>(i)].store(false);
  if (pool_.threads_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(pool_.mutex_);
    pool_.job_ = this;
    ++pool_.generation_;
  }
  pool_.wake_.notify_all();
}

PoolJob::~PoolJob() {
  stopped_.store(true);
  if (pool_.threads_.empty()) return;
  std::unique_lock<std::mutex> lock(pool_.mutex_);
  pool_.job_ = nullptr;  // a thread that has not taken the job yet never does
  pool_.idle_.wait(lock, [this] { return pool_.busy_ == 0; });
}

void PoolJob::run(int slot) {
  while (!stopped_.load(std::memory_order_relaxed)) {
    const int i = next_.fetch_add(1);
    if (i >= count_) return;
    work_(i, slot);
    {
      // Under the lock, so that a caller about to wait cannot miss the wake-up.
      std::lock_guard<std::mutex> lock(pool_.mutex_);
      done_[static_cast<std::size_t>(i)].store(true, std::memory_order_release);
    }
    pool_.idle_.notify_all();
  }
}

void PoolJob::wait_for(int item) {
  std::atomic<bool>& done = done_[static_cast<std::size_t>(item)];
  if (done.load(std::memory_order_acquire)) return;
  if (pool_.threads_.empty()) {
    for (int i = next_.load(); i <= item; i = next_.load()) {
      next_.store(i + 1);
      work_(i, 0);
      done_[static_cast<std::size_t>(i)].store(true, std::memory_order_release);
    }
    return;
  }
  std::unique_lock<std::mutex> lock(pool_.mutex_);
  pool_.idle_.wait(lock, [&done] { return done.load(std::memory_order_acquire); });
}

}  // namespace platform
