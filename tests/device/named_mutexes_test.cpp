/*
 * Checks that named mutexes kept in a folder are shared by name across handles and processes. A
 * name counts as existing while any handle to it is open, names holding path separators stay
 * inside the folder, and a lock excludes other threads and another process while one thread may
 * take it twice. Forked children build their own NamedMutexes on the same folder and report back
 * through their exit status or a pipe.
 */
#include "device/named_mutexes.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

// Asks a child process whether the name already exists for it, and
// returns its answer (exit status 1 yes, 0 no, 2 failure).
int ExistsInOtherProcess(const std::filesystem::path& folder, std::u16string_view name) {
  // The child builds its own NamedMutexes on the same folder, so its answer reflects only what the
  // folder shares between processes.
  const pid_t pid = ::fork();
  if (pid == 0) {
    NamedMutexes mutexes(folder);
    bool existed = false;
    // Create yields an empty handle on failure, which the child reports as 2. _exit ends the
    // forked copy without running destructors or atexit handlers inherited from the parent.
    auto mutex = mutexes.Create(name, &existed);
    ::_exit(mutex ? (existed ? 1 : 0) : 2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 3 means the child did not exit normally, for example it crashed, and it is kept apart from the
  // child's own answers 0 to 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(NamedMutexes, ANameExistsWhileAHandleIsHeldInAnyProcess) {
  test::TempDir dir;
  NamedMutexes mutexes(dir.path());
  // Before any handle is open, another process sees the name as new.
  EXPECT_EQ(ExistsInOtherProcess(dir.path(), u"Ringlyn"), 0);

  // Starting existed at true shows that Create really writes false for a new name.
  bool existed = true;
  auto first = mutexes.Create(u"Ringlyn", &existed);
  ASSERT_TRUE(first);
  EXPECT_FALSE(existed);
  auto second = mutexes.Create(u"Ringlyn", &existed);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);
  // A second process sees the name held by this one.
  EXPECT_EQ(ExistsInOtherProcess(dir.path(), u"Ringlyn"), 1);
  EXPECT_EQ(ExistsInOtherProcess(dir.path(), u"Other"), 0);

  // With one of the two handles released the name still exists; it goes only when the last handle
  // is released.
  first.reset();
  EXPECT_EQ(ExistsInOtherProcess(dir.path(), u"Ringlyn"), 1);
  second.reset();
  EXPECT_EQ(ExistsInOtherProcess(dir.path(), u"Ringlyn"), 0);
}

TEST(NamedMutexes, NamesThatLookLikePathsStayInsideTheFolder) {
  test::TempDir dir;
  // The mutexes live in a subfolder, so anything that escaped through ".." would show up as a
  // sibling entry in the parent.
  NamedMutexes mutexes(dir.path() / "locks");
  bool existed = true;
  auto mutex = mutexes.Create(u"..\\..\\escape/name", &existed);
  ASSERT_TRUE(mutex);
  EXPECT_FALSE(existed);
  // Only the "locks" folder may appear in the parent; a file made from the backslash or slash
  // parts of the name would be listed here.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename(), "locks");
  }
}

TEST(NamedMutexes, TheLockExcludesOtherThreadsAndIsRecursive) {
  test::TempDir dir;
  NamedMutexes mutexes(dir.path());
  // Two handles to one name from the same object; a null existed pointer is accepted.
  auto a = mutexes.Create(u"SMS_SEND_THREAD_MUTEX", nullptr);
  auto b = mutexes.Create(u"SMS_SEND_THREAD_MUTEX", nullptr);
  ASSERT_TRUE(a && b);
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Odd threads lock through a and even threads through b, so exclusion is checked between two
      // handles of one name, not only within one handle.
      NamedMutex& m = (t % 2) ? *a : *b;
      for (int i = 0; i < 1000; ++i) {
        m.Lock();
        // A second Lock by the owning thread must not block. Each Lock is paired with an Unlock.
        m.Lock();  // taken again by the same thread
        // counter is a plain int, so any overlap would lose increments and leave the total below 4
        // threads times 1000 loops.
        ++counter;
        m.Unlock();
        m.Unlock();
      }
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads × 1000 loops = 4000, reached only if no two increments overlapped.
  EXPECT_EQ(counter, 4000);
}

TEST(NamedMutexes, TheLockExcludesAnotherProcess) {
  test::TempDir dir;
  NamedMutexes mutexes(dir.path());
  auto mutex = mutexes.Create(u"Shared", nullptr);
  ASSERT_TRUE(mutex);
  // The parent takes the lock before forking, so the child must block in Lock.
  mutex->Lock();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    NamedMutexes other(dir.path());
    auto theirs = other.Create(u"Shared", nullptr);
    // The byte is written only after the child has the lock.
    theirs->Lock();  // waits for the parent
    const char done = 'x';
    (void)!::write(pipeFds[1], &done, 1);
    theirs->Unlock();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // The child cannot have taken the lock: nothing arrives while we hold it.
  pollfd pfd{pipeFds[0], POLLIN, 0};
  // A poll that times out after 200 ms with 0 ready means no byte came while the parent held the
  // lock.
  EXPECT_EQ(::poll(&pfd, 1, 200), 0);
  // Releasing lets the child proceed; the blocking read then returns its single byte.
  mutex->Unlock();
  char got = 0;
  EXPECT_EQ(::read(pipeFds[0], &got, 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(pipeFds[0]);
}

}  // namespace
}  // namespace orvane::device
