#include "platform/run_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/test_dir.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// Locks of two objects exclude each other as those of two processes do (flock and LockFileEx lock
// per open file), so one process can show the wait, the give-up and the hand-over.
TEST(RunLock, SecondWaitsGivesUpAndLocksOnceTheFirstLetsGo) {
  const TestDir dir;
  const std::string path = dir.path(std::string(kLockFile));
  std::string why;
  auto first = std::make_unique<RunLock>();
  ASSERT_EQ(first->lock(path, milliseconds(0), &why), RunLock::Result::kLocked) << why;

  RunLock second;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(second.lock(path, milliseconds(150), &why), RunLock::Result::kBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(150));

  first.reset();
  RunLock third;
  EXPECT_EQ(third.lock(path, milliseconds(0), &why), RunLock::Result::kLocked) << why;
  // The file stays, empty, for the next run.
  EXPECT_EQ(read_file(path), "");
}

TEST(RunLock, FileThatCannotBeMadeIsAnErrorWithItsReason) {
  const TestDir dir;
  RunLock lock;
  std::string why;
  EXPECT_EQ(lock.lock(dir.path(join_path("missing", "rankgen.lock")), milliseconds(0), &why),
            RunLock::Result::kError);
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace platform
