// The live phone's two thread helpers: timers on the phone's clock and the
// dispatch queues its clients hear their events on.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "device/device_clock.h"
#include "device/network/clock_timers.h"
#include "device/network/dispatch_queue.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

using device::ClockTimers;
using device::DispatchQueue;

class ClockTimersTest : public ::testing::Test {
 protected:
  device::ManualClock clock_{1000};
  ClockTimers timers_{clock_};
  std::atomic<int> fired_{0};
};

TEST_F(ClockTimersTest, ATimerFiresOnceItsDelayHasPassedOnTheClock) {
  timers_.Start(1000, [this] { ++fired_; });
  clock_.Advance(999);
  timers_.Sync();
  EXPECT_EQ(fired_, 0);
  clock_.Advance(1);
  timers_.Sync();
  EXPECT_EQ(fired_, 1);
  clock_.Advance(5000);
  timers_.Sync();
  EXPECT_EQ(fired_, 1) << "a timer fires once";
}

TEST_F(ClockTimersTest, SettingTheDateIsNoTimePassing) {
  timers_.Start(10, [this] { ++fired_; });
  clock_.SetUtc(clock_.NowUtc() + 3600 * kFileTimePerSecond);
  timers_.Sync();
  EXPECT_EQ(fired_, 0);
}

TEST_F(ClockTimersTest, ACancelledTimerNeverFires) {
  const ClockTimers::Id id = timers_.Start(100, [this] { ++fired_; });
  EXPECT_TRUE(timers_.Cancel(id));
  EXPECT_FALSE(timers_.Cancel(id)) << "cancelled once only";
  clock_.Advance(200);
  timers_.Sync();
  EXPECT_EQ(fired_, 0);
}

TEST_F(ClockTimersTest, AFiredTimerCannotBeCancelled) {
  const ClockTimers::Id id = timers_.Start(100, [this] { ++fired_; });
  clock_.Advance(100);
  timers_.Sync();
  ASSERT_EQ(fired_, 1);
  EXPECT_FALSE(timers_.Cancel(id));
}

TEST_F(ClockTimersTest, TimersFireInTheOrderOfTheirEnds) {
  std::mutex mutex;
  std::vector<int> order;
  auto note = [&](int which) {
    return [&, which] {
      std::lock_guard lock(mutex);
      order.push_back(which);
    };
  };
  timers_.Start(300, note(3));
  timers_.Start(100, note(1));
  timers_.Start(200, note(2));
  for (int i = 0; i < 3; ++i) {
    clock_.Advance(100);
    timers_.Sync();
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ClockTimersTest, ATaskMayStartAnotherTimer) {
  timers_.Start(10, [this] { timers_.Start(10, [this] { ++fired_; }); });
  clock_.Advance(10);
  timers_.Sync();
  clock_.Advance(10);
  timers_.Sync();
  EXPECT_EQ(fired_, 1);
}

TEST_F(ClockTimersTest, StopDisarmsEverything) {
  timers_.Start(10, [this] { ++fired_; });
  timers_.Stop();
  clock_.Advance(100);
  timers_.Sync();  // returns at once: nothing is armed any more
  EXPECT_EQ(fired_, 0);
  timers_.Stop();  // twice is harmless
}

TEST(DispatchQueueTest, TasksRunOneAtATimeInTheirOrder) {
  DispatchQueue queue("test");
  std::vector<int> order;  // only the queue's thread writes it
  for (int i = 0; i < 100; ++i) queue.Post([&order, i] { order.push_back(i); });
  ASSERT_TRUE(queue.Drain());
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(DispatchQueueTest, AHeldQueueStartsNoTaskUntilReleased) {
  DispatchQueue queue("test");
  std::atomic<int> ran{0};
  queue.Hold();
  queue.Hold();
  queue.Post([&] { ++ran; });
  queue.Release();
  // Still held once: a marker posted before the release proves nothing ran.
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    EXPECT_EQ(ran, 0);
    released = true;
    queue.Release();
  });
  ASSERT_TRUE(test::WaitUntil([&] { return ran == 1; }));
  EXPECT_TRUE(released);
  releaser.join();
}

TEST(DispatchQueueTest, DrainOnTheQueuesOwnThreadReturnsAtOnce) {
  DispatchQueue queue("test");
  std::atomic<int> drained{-1};
  std::atomic<bool> onThread{false};
  queue.Post([&] {
    onThread = queue.OnQueueThread();
    drained = queue.Drain() ? 1 : 0;
  });
  ASSERT_TRUE(queue.Drain());
  EXPECT_TRUE(onThread);
  EXPECT_EQ(drained, 0);
  EXPECT_FALSE(queue.OnQueueThread());
}

TEST(DispatchQueueTest, StopDropsWaitingTasksAndLaterPosts) {
  DispatchQueue queue("test");
  std::atomic<int> ran{0};
  queue.Hold();
  queue.Post([&] { ++ran; });
  queue.Stop();
  queue.Post([&] { ++ran; });
  queue.Release();
  EXPECT_FALSE(queue.Drain()) << "a stopped queue has nothing to wait for";
  EXPECT_EQ(ran, 0);
  queue.Stop();
}

TEST(DispatchQueueTest, ATaskMayStopItsOwnQueue) {
  auto queue = std::make_unique<DispatchQueue>("test");
  std::atomic<bool> stopped{false};
  std::atomic<bool> after{false};
  queue->Post([&] {
    queue->Stop();  // returns at once: this task is the one running
    stopped = true;
  });
  queue->Post([&] { after = true; });
  ASSERT_TRUE(test::WaitUntil([&] { return stopped.load(); }));
  EXPECT_FALSE(queue->Drain()) << "a stopped queue has nothing to wait for";
  queue.reset();
  EXPECT_FALSE(after);
}

}  // namespace
}  // namespace orvane
