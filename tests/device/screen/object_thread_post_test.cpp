#include "device/screen/object_thread_post.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/device/screen/screen_test_support.h"

namespace orvane::device {
namespace {

// Work posted from several threads at once runs on the object's thread, each
// thread's posts in their order, and what a poster wrote before posting is
// what the work reads (ThreadSanitizer checks that hand-over in its build).
TEST(PostToObjectThread, RunsEveryPostOnTheObjectsThreadInEachPostersOrder) {
  test::EnsureApplication();
  QObject target;
  constexpr int kThreads = 4;
  constexpr int kPosts = 200;
  std::map<int, std::vector<int>> seen;  // touched on the UI thread only
  bool allOnTargetThread = true;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        auto payload = std::make_unique<std::string>(std::to_string(i));
        PostToObjectThread(&target,
                           [&, t, payload = std::shared_ptr<std::string>(std::move(payload))] {
                             allOnTargetThread &= QThread::currentThread() == target.thread();
                             seen[t].push_back(std::stoi(*payload));
                           });
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  ASSERT_TRUE(test::WaitUntil([&] {
    size_t total = 0;
    for (const auto& [thread, values] : seen) total += values.size();
    return total == kThreads * kPosts;
  }));
  EXPECT_TRUE(allOnTargetThread);
  for (const auto& [thread, values] : seen) {
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(values[i], i) << "poster " << thread;
  }
}

TEST(PostToObjectThread, DropsWorkWhoseObjectIsGoneBeforeItRuns) {
  test::EnsureApplication();
  bool ran = false;
  auto doomed = std::make_unique<QObject>();
  std::thread([&] { PostToObjectThread(doomed.get(), [&] { ran = true; }); }).join();
  doomed.reset();
  // Work for another object posted afterwards still arrives, and the dropped
  // work stays dropped when that delivery runs.
  QObject survivor;
  bool later = false;
  PostToObjectThread(&survivor, [&] { later = true; });
  ASSERT_TRUE(test::WaitUntil([&] { return later; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvane::device
