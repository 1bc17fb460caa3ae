// The timed-event queue: its order, its file and its worker on the phone's
// notifications and clock.
#include "profiles/time_event_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/log.h"
#include "base/text_file.h"
#include "profiles/schedule_file.h"
#include "tests/profiles/recording_actions.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

// Drives a TimeEventQueue on a simulated phone whose clock moves only when a test advances or sets
// it, and checks what it fires through a recording actions object. Entries reach the queue from a
// UTF-16 schedule file written before the queue is built, or through AddEvent. The worker thread
// then arms a time notification for the next start and a change notification. The tests see the
// worker only through the device's notification list, the recorded action calls, the queue's
// events read under its lock and, when notifications fail, the log. Because the worker runs on its
// own thread, most checks of its effects poll with a timeout, and a test moves the clock only
// after the worker has armed for the expected time.
constexpr char16_t kScheduleFile[] = u"\\Program Files\\Orvane\\timer.ini";
// A few of the worker's settle periods (100 ms) after a firing.
constexpr int kSettlePeriodsMs = 300;

// A transient event at a fixed time that counts its firings.
class TestEvent : public TimeEvent {
 public:
  // kind and start are fields of the base event; start is the one time NextStartTime reports,
  // whatever the current time.
  TestEvent(SystemTime at, int result, std::function<void()> onFire = {})
      : result_(result), onFire_(std::move(onFire)) {
    kind = 1;
    start = at;
  }
  // Ignores the current time, so once the clock passes start the event sorts among past events and
  // never moves on to a later start.
  SystemTime NextStartTime(FileTime) const override { return start; }
  // Runs on the worker thread: counts the firing, runs the optional callback, which may re-enter
  // the queue, and returns the fixed result (kFireNothing or kFireRemove in these tests) that
  // decides what the queue does with the event.
  int Fire() override {
    ++fired;
    if (onFire_) onFire_();
    return result_;
  }
  // Saving and loading succeed without touching the writer or the lines, so the event contributes
  // no text to a schedule file.
  bool Save(Utf16TextWriter&) const override { return true; }
  bool Load(const std::vector<std::u16string>&) override { return true; }
  std::u16string Describe() const override { return {}; }
  int Persistent() const override { return 2; }

  // Atomic because the worker thread increments it while a test may read it.
  std::atomic<int> fired{0};

 private:
  int result_;
  std::function<void()> onFire_;
};

// Counts the queue's listener callbacks; both counters are atomic since the worker thread calls
// them while the test polls.
class CountingListener : public TimeEventListener {
 public:
  void EventRemoved(const TimeEvent*) override { ++removed; }
  void EventsResorted() override { ++resorted; }
  std::atomic<int> removed{0};
  std::atomic<int> resorted{0};
};

class TimeEventQueueTest : public ::testing::Test {
 protected:
  // The queue reads its schedule file from the program folder, so the folder must exist before
  // WriteTimer or a save writes into it.
  TimeEventQueueTest() { CreateDirectories(phone_.files(), test::kProgramFolder); }
  // One block per entry: "HH:MM MASK TARGET".
  void WriteTimer(const std::vector<std::tuple<int, int, int32_t, std::string>>& entries) {
    // Each tuple becomes four lines; hour and minute are written without zero padding, so 09:05
    // gives "D9:5:" followed by the mask's decimal value.
    std::vector<std::string> lines;
    for (const auto& [hour, minute, mask, target] : entries) {
      lines.insert(lines.end(), {"I0", "H1Profile:" + target,
                                 "D" + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                     std::to_string(mask),
                                 "END"});
    }
    // Written as UTF-16 through the helper; a UTF-8 file without a byte-order mark is refused by
    // the queue, as the unreadable-file test shows.
    test::WriteUtf16File(phone_.files(), kScheduleFile, lines);
  }
  // The queue loads the schedule file while it is constructed, so WriteTimer has to come first;
  // schedule entries fire through the recording actions object.
  std::unique_ptr<TimeEventQueue> MakeQueue() {
    return std::make_unique<TimeEventQueue>(phone_.platform(), test::kProgramFolder, &actions_);
  }
  std::vector<std::u16string> Targets(TimeEventQueue& queue) {
    // Holds the queue's lock while copying, since the worker may resort or remove events
    // meanwhile.
    std::lock_guard lock(queue.Lock());
    std::vector<std::u16string> out;
    for (TimeEvent* e : queue.Events()) out.push_back(e->actionText);
    return out;
  }
  // Builds a local time on the fixture's date: day 2 is today, Monday, and day 3 tomorrow. The
  // day-of-week field is left 0, which is why the notification checks compare only year, month,
  // day, hour and minute.
  SystemTime At(int hour, int minute, int day = 2) {
    return SystemTime{2026,
                      3,
                      0,
                      static_cast<uint16_t>(day),
                      static_cast<uint16_t>(hour),
                      static_cast<uint16_t>(minute),
                      0,
                      0};
  }

  // True once the worker waits for a time notification at the given local
  // time: until the clock reaches it, nothing can fire.
  bool WaitUntilArmedFor(SystemTime at) {
    return test::WaitUntil([&] {
      for (const NotificationInfo& n : phone_.device().notifications().List()) {
        const SystemTime& t = n.localTime;
        // Only time notifications count; the change notification that the worker also registers
        // carries no matching time.
        if (n.kind == NotificationKind::Time && t.year == at.year && t.month == at.month &&
            t.day == at.day && t.hour == at.hour && t.minute == at.minute) {
          return true;
        }
      }
      return false;
    });
  }
  // True once the worker, refused a notification, has begun timing the next
  // event itself.
  bool WaitUntilSelfTimed() {
    // selfTimed_ is raised only by the log sink that CountSelfTiming installs, so a test must call
    // that before building the queue.
    return test::WaitUntil([&] { return selfTimed_ > 0; });
  }
  void CountSelfTiming() {
    // The sink runs on whichever thread logs, the worker included, hence the atomic counter; each
    // message starting with "no notification" counts as one self-timed wait.
    SetLogSink([this](std::string_view, std::string_view message) {
      if (message.starts_with("no notification")) ++selfTimed_;
    });
  }
  // Removes the sink before selfTimed_ goes away, so a late log line cannot reach the destroyed
  // fixture.
  ~TimeEventQueueTest() override { SetLogSink(nullptr); }

  test::TestDevice phone_;  // Monday 2026-03-02 09:00, manual clock
  test::RecordingActions actions_;
  std::atomic<int> selfTimed_{0};
};

TEST_F(TimeEventQueueTest, ADueEntryFiresOnceOnTheManualClock) {
  WriteTimer({{9, 5, kEveryDay, "PROFILE_ALLMUTE"}});
  auto queue = MakeQueue();
  // Waiting for the arm first means the advance below crosses a start the worker is already
  // waiting for.
  ASSERT_TRUE(WaitUntilArmedFor(At(9, 5)));
  EXPECT_TRUE(actions_.calls().empty());  // not before its time

  // Five minutes in milliseconds: 09:00 plus 300000 ms is 09:05, exactly the entry's start.
  phone_.clock().Advance(5 * 60 * 1000);
  ASSERT_TRUE(actions_.WaitForCalls(1));
  // PROFILE_ALLMUTE is recorded as "mode 1".
  EXPECT_EQ(actions_.calls(), std::vector<std::string>{"mode 1"});
  // While the clock stands at the start just fired the worker only looks
  // again now and then, which nothing outside shows: give it a few looks.
  EXPECT_FALSE(actions_.WaitForCalls(2, kSettlePeriodsMs));
  // Once the clock moves on, the entry is armed for tomorrow, not fired again.
  phone_.clock().Advance(1000);
  // Day 3 is Tuesday: one second past 09:05, the next start is tomorrow's.
  ASSERT_TRUE(WaitUntilArmedFor(At(9, 5, 3)));
  EXPECT_EQ(actions_.calls().size(), 1u);
  // The worker keeps running because the entry still has a start ahead.
  EXPECT_TRUE(queue->workerRunning());
}

TEST_F(TimeEventQueueTest, TheQueueIsSortedByNextStart) {
  // At Monday 09:00 the daily 08:00 entry has passed and is due tomorrow; the entries masked 1 <<
  // 1 are expected today at 10:00 and, being due exactly now at 09:00, next Monday; the never-due
  // entry sorts after every dated one.
  WriteTimer({{8, 0, kEveryDay, "TomorrowAt8"},
              {12, 0, kEveryDay, "TodayAt12"},
              {7, 0, kNeverDay, "Never"},
              {10, 0, 1 << 1, "TodayAt10"},
              {9, 0, 1 << 1, "NextMondayAt9"}});
  auto queue = MakeQueue();
  EXPECT_EQ(Targets(*queue), (std::vector<std::u16string>{
                                 u"Profile:TodayAt10", u"Profile:TodayAt12", u"Profile:TomorrowAt8",
                                 u"Profile:NextMondayAt9", u"Profile:Never"}));
  // Past events come after every future one, the longest past first.
  auto a = std::make_unique<TestEvent>(At(8, 0), kFireNothing);
  auto b = std::make_unique<TestEvent>(At(7, 0), kFireNothing);
  a->actionText = u"past 8";
  b->actionText = u"past 7";
  // Both test events start in the past, at 07:00 and 08:00 today, so they land behind Never, with
  // 07:00, the longer past, first.
  queue->AddEvent(std::move(a), false, true);
  queue->AddEvent(std::move(b), false, true);
  const auto targets = Targets(*queue);
  // Five schedule entries plus the two test events.
  ASSERT_EQ(targets.size(), 7u);
  EXPECT_EQ(targets[4], u"Profile:Never");
  EXPECT_EQ(targets[5], u"past 7");
  EXPECT_EQ(targets[6], u"past 8");
}

TEST_F(TimeEventQueueTest, SettingTheClockResortsAndRearms) {
  WriteTimer({{10, 0, kEveryDay, "A"}, {12, 0, kEveryDay, "B"}});
  auto queue = MakeQueue();
  CountingListener listener;
  queue->SetListener(&listener);
  ASSERT_EQ(Targets(*queue), (std::vector<std::u16string>{u"Profile:A", u"Profile:B"}));
  // Waits for the worker's first arm so that the clock change reaches a running worker.
  ASSERT_TRUE(test::WaitUntil([&] { return !phone_.device().notifications().List().empty(); }));

  // Set (not advanced) to 11:00: A's time was jumped over, which fires it as
  // the phone fires a notification whose time has passed; B now comes first.
  ASSERT_TRUE(phone_.clock().SetLocal(At(11, 0)));
  // Two calls for A: a named profile is recorded as a mode call followed by a switch to its file
  // in the profiles folder.
  ASSERT_TRUE(actions_.WaitForCalls(2));
  // The resort reaches the listener on the worker thread, so it is polled.
  ASSERT_TRUE(test::WaitUntil([&] { return listener.resorted > 0; }));
  EXPECT_EQ(Targets(*queue), (std::vector<std::u16string>{u"Profile:B", u"Profile:A"}));
  ASSERT_TRUE(WaitUntilArmedFor(At(12, 0)));  // B is next; A is not fired again
  EXPECT_EQ(actions_.calls(), (std::vector<std::string>{
                                  "mode 4", "switch \\Program Files\\Orvane\\profiles\\A.ini"}));

  // One hour on, 11:00 to 12:00, reaches B's start; its two calls make four in all.
  phone_.clock().Advance(60 * 60 * 1000);
  ASSERT_TRUE(actions_.WaitForCalls(4));
  EXPECT_EQ(actions_.calls().back(), "switch \\Program Files\\Orvane\\profiles\\B.ini");
  // The listener is declared after the queue and is destroyed first, so it is detached while the
  // queue still points at it.
  queue->SetListener(nullptr);
}

TEST_F(TimeEventQueueTest, EveryDueEntryFiresInTimeOrder) {
  // Two entries in the same minute, and two that a clock jump passes.
  WriteTimer({{9, 7, kEveryDay, "PROFILE_FLIGHTMODE"},
              {9, 5, kEveryDay, "PROFILE_ALLMUTE"},
              {9, 5, kEveryDay, "PROFILE_NOBORING"},
              {9, 9, kEveryDay, "PROFILE_HANGUP"},
              {10, 0, kEveryDay, "PROFILE_SUPERFLY"}});
  auto queue = MakeQueue();
  ASSERT_TRUE(WaitUntilArmedFor(At(9, 5)));
  phone_.clock().Advance(5 * 60 * 1000);  // 09:05
  // Both 09:05 entries fire on one crossing, recorded as "mode 1" for ALLMUTE and "mode 0" for
  // NOBORING.
  ASSERT_TRUE(actions_.WaitForCalls(2));
  EXPECT_EQ(actions_.calls(), (std::vector<std::string>{"mode 1", "mode 0"}));
  // kSettlePeriodsMs gives the worker several looks at 09:05, in which neither entry may fire a
  // second time.
  EXPECT_FALSE(actions_.WaitForCalls(3, kSettlePeriodsMs)) << "each fires once";

  phone_.clock().Advance(5 * 60 * 1000);  // 09:10: over 09:07 and 09:09
  // Both starts that were passed fire, earliest first: FLIGHTMODE at 09:07 as "mode 2", then
  // HANGUP at 09:09 as "unavailable 0".
  ASSERT_TRUE(actions_.WaitForCalls(4));
  EXPECT_EQ(actions_.calls(),
            (std::vector<std::string>{"mode 1", "mode 0", "mode 2", "unavailable 0"}));
  // Only after that does the worker arm for 10:00, and the 10:00 entry has not fired.
  ASSERT_TRUE(WaitUntilArmedFor(At(10, 0)));
  EXPECT_EQ(actions_.calls().size(), 4u);
}

TEST_F(TimeEventQueueTest, AnEntryFiresAgainWhenTheClockIsSetBackBeforeIt) {
  WriteTimer({{9, 5, kEveryDay, "PROFILE_ALLMUTE"}});
  auto queue = MakeQueue();
  // Any notification means the worker has armed.
  ASSERT_TRUE(test::WaitUntil([&] { return !phone_.device().notifications().List().empty(); }));
  phone_.clock().Advance(5 * 60 * 1000);  // 09:05
  ASSERT_TRUE(actions_.WaitForCalls(1));
  // Back to 09:04, then on to 09:05 again: the same start comes round once more.
  ASSERT_TRUE(phone_.clock().SetLocal(At(9, 4)));
  // Armed again for today's 09:05, not tomorrow's.
  ASSERT_TRUE(test::WaitUntil([&] {
    // Day 2 is today; an arm for day 3 would mean the set-back clock had been ignored.
    for (const auto& n : phone_.device().notifications().List()) {
      if (n.kind == NotificationKind::Time && n.localTime.day == 2 && n.localTime.hour == 9 &&
          n.localTime.minute == 5) {
        return true;
      }
    }
    return false;
  }));
  // Time for the worker to settle into its wait: nothing may fire meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(actions_.calls().size(), 1u);  // not before its time
  // One minute from 09:04 reaches 09:05 again, and the same entry fires a second time with the
  // same call.
  phone_.clock().Advance(60 * 1000);
  ASSERT_TRUE(actions_.WaitForCalls(2));
  EXPECT_EQ(actions_.calls(), (std::vector<std::string>{"mode 1", "mode 1"}));
}

TEST_F(TimeEventQueueTest, AScheduleFileThatCannotBeReadIsNeverWrittenOver) {
  // UTF-8 bytes with no byte-order mark, which the loader reports as a problem instead of reading.
  const std::string utf8 = "I0\r\nH1Profile:A\r\nD7:0:0\r\nEND\r\n";
  ASSERT_TRUE(WriteFileAtomically(phone_.files(), kScheduleFile, utf8.data(), utf8.size()));
  auto queue = MakeQueue();
  // The problem is kept as text on the queue; the test checks only that it names the byte-order
  // mark.
  EXPECT_NE(queue->scheduleProblem().find("byte-order mark"), std::string::npos);
  auto entry = std::make_unique<ScheduleEntry>(&actions_, test::kProgramFolder);
  entry->SetTime(10, 0);
  entry->dayMask = kEveryDay;
  // The entry is persistent and a save is asked for, yet the file must keep its bytes.
  queue->AddEvent(std::move(entry), true, false);
  // Save reports failure instead of replacing a file whose contents were never loaded.
  EXPECT_FALSE(queue->Save());
  // Compares raw bytes, so even a re-encoding of the same lines would fail.
  EXPECT_EQ(ReadWholeFile(phone_.files(), kScheduleFile),
            std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

TEST_F(TimeEventQueueTest, ATransientEventRemovedAfterFiringIsDeleted) {
  auto queue = MakeQueue();
  EXPECT_FALSE(queue->workerRunning());  // nothing to wait for
  CountingListener listener;
  queue->SetListener(&listener);
  auto event = std::make_unique<TestEvent>(At(9, 1), kFireRemove);
  TestEvent* raw = event.get();
  // AddEvent returns the stored pointer; the queue owns the event now, so raw stays valid only
  // while the event is in the queue.
  EXPECT_EQ(queue->AddEvent(std::move(event), true, true), raw);
  // current() is the next event the worker waits for.
  EXPECT_EQ(queue->current(), raw);
  EXPECT_FALSE(phone_.files().FileExists(kScheduleFile));  // transient: not saved
  // The worker is running now that the queue has an event.
  EXPECT_TRUE(queue->workerRunning());
  // One minute reaches 09:01; kFireRemove makes the queue drop the event and report it to the
  // listener once.
  phone_.clock().Advance(60 * 1000);
  ASSERT_TRUE(test::WaitUntil([&] { return queue->Events().empty(); }));
  EXPECT_EQ(listener.removed, 1);
  // current() is cleared along with the removed event.
  EXPECT_EQ(queue->current(), nullptr);
  // With nothing left the worker ends by itself.
  EXPECT_TRUE(test::WaitUntil([&] { return !queue->workerRunning(); }));
  queue->SetListener(nullptr);
}

TEST_F(TimeEventQueueTest, PersistentEventsAreSavedWhenAddedAndRemoved) {
  auto queue = MakeQueue();
  auto entry = std::make_unique<ScheduleEntry>(&actions_, test::kProgramFolder);
  entry->SetTime(7, 0);
  // The mask is written to the file as its decimal value, unchanged.
  entry->dayMask = 62;
  // ActionTextFor builds the text that follows H1 in the file, "Profile:Work" here.
  entry->actionText = ActionTextFor(u"Work");
  // With a save asked for, the file holds this entry's block at once.
  TimeEvent* added = queue->AddEvent(std::move(entry), true, false);
  // The transient event never shows in the file read below.
  queue->AddEvent(std::make_unique<TestEvent>(At(23, 0), kFireNothing), false, true);
  EXPECT_EQ(test::ReadUtf16File(phone_.files(), kScheduleFile),
            (std::vector<std::string>{"I0", "H1Profile:Work", "D7:0:62", "END"}));
  // At 09:00 the transient event's 23:00 today comes before the entry's next 07:00, which lies on
  // a later day, so it heads the queue and is current.
  EXPECT_EQ(queue->current(), queue->Events()[0]);  // the transient one, due at 23:00 today

  // Removing with false hands the entry back instead of deleting it.
  auto kept = queue->RemoveEvent(added, false);
  ASSERT_TRUE(kept);
  EXPECT_EQ(queue->Events().size(), 1u);
  // Re-added without a save; its next 07:00 still lies after 23:00 today, so it sorts second.
  queue->AddEvent(std::move(kept), false, false);
  // With true nothing is handed back, and the file is rewritten from the persistent events that
  // remain, which are none, leaving an empty file.
  EXPECT_EQ(queue->RemoveEvent(queue->Events()[1], true), nullptr);
  EXPECT_EQ(test::ReadUtf16File(phone_.files(), kScheduleFile), std::vector<std::string>{});
}

TEST_F(TimeEventQueueTest, LeftoverNotificationsOfAnEarlierRunAreCleared) {
  {
    // A second handle on the same device stands for an earlier run; its notifications outlive the
    // block.
    auto earlier = phone_.OpenAgain();
    // The same trigger names the queue uses, one time and one change notification; a third, with
    // another target, belongs to someone else.
    earlier->notifications().AddTimeTrigger(NamedEventTarget(kTriggerEventName),
                                            SystemTime{2099, 3, 0, 9, 7, 0, 0, 0});
    earlier->notifications().AddEventTrigger(NamedEventTarget(kTimeChangeEventName),
                                             SystemEvent::TimeChange);
    earlier->notifications().AddEventTrigger(NamedEventTarget(u"Someone_Else"),
                                             SystemEvent::TimeChange);
  }
  auto queue = MakeQueue();  // nothing to arm
  const auto left = phone_.device().notifications().List();
  // Construction clears the two leftovers aimed at the queue's names and leaves the foreign one
  // alone.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].target, NamedEventTarget(u"Someone_Else"));
}

TEST_F(TimeEventQueueTest, TheWorkerArmsATimeAndAChangeNotification) {
  WriteTimer({{9, 30, kEveryDay, "Work"}});
  auto queue = MakeQueue();
  // Exactly two: the time notification and the change notification.
  ASSERT_TRUE(test::WaitUntil([&] { return phone_.device().notifications().List().size() == 2; }));
  const auto armed = phone_.device().notifications().List();
  EXPECT_EQ(armed[0].kind, NotificationKind::Time);
  EXPECT_EQ(armed[0].target, u"\\\\.\\Notifications\\NamedEvents\\TimeEvent_Trigger_Ringlyn");
  // Here the day-of-week field is filled, 1 for Monday, unlike the 0 that At leaves.
  EXPECT_EQ(armed[0].localTime, (SystemTime{2026, 3, 1, 2, 9, 30, 0, 0}));
  EXPECT_EQ(armed[1].kind, NotificationKind::Event);
  EXPECT_EQ(armed[1].target,
            u"\\\\.\\Notifications\\NamedEvents\\TimeEvent_Trigger_CHANGE_Ringlyn");
  queue.reset();  // stopping the worker removes them
  EXPECT_TRUE(phone_.device().notifications().List().empty());
}

TEST_F(TimeEventQueueTest, WithoutNotificationsTheWorkerStillFiresOnTimeAndNotBefore) {
  // Every notification request fails, so the worker has to time the wait itself.
  phone_.device().notifications().SetFails(true);
  // Installed before the queue exists, so the first self-timed wait is counted.
  CountSelfTiming();
  WriteTimer({{9, 2, kEveryDay, "PROFILE_FLIGHTMODE"}});
  auto queue = MakeQueue();
  ASSERT_TRUE(WaitUntilSelfTimed());
  EXPECT_TRUE(actions_.calls().empty());
  // Two minutes reach 09:02, the entry's start, and it fires without any notification.
  phone_.clock().Advance(2 * 60 * 1000);
  ASSERT_TRUE(actions_.WaitForCalls(1));
  // Once the clock moves on, the worker times tomorrow's start.
  const int timed = selfTimed_;
  phone_.clock().Advance(1000);
  // A new self-timed wait, for tomorrow's 09:02, raises the count; the single call shows that
  // nothing fired twice.
  ASSERT_TRUE(test::WaitUntil([&] { return selfTimed_ > timed; }));
  EXPECT_EQ(actions_.calls(), std::vector<std::string>{"mode 2"});
}

TEST_F(TimeEventQueueTest, EntriesThatAreNeverDueOrDisabledAreNotArmed) {
  // Neither entry is armed, neither the kNeverDay one nor the one at hour 25, so the worker ends
  // with nothing to wait for.
  WriteTimer({{9, 0, kNeverDay, "PROFILE_ALLMUTE"}, {25, 0, kEveryDay, "PROFILE_ALLMUTE"}});
  auto queue = MakeQueue();
  // Polled, because the worker ends by itself on its own thread.
  ASSERT_TRUE(test::WaitUntil([&] { return !queue->workerRunning(); }));
  EXPECT_TRUE(actions_.calls().empty());

  WriteTimer({{9, 1, kEveryDay, "PROFILE_ALLMUTE"}});
  auto second = MakeQueue();
  // Disables the only entry; stopping and starting the worker makes it look at the queue afresh.
  second->SetEnabled(second->Events()[0], false);
  second->StopWorker();
  second->StartWorker();
  // With its only entry disabled, the restarted worker ends.
  ASSERT_TRUE(test::WaitUntil([&] { return !second->workerRunning(); }));
  phone_.clock().Advance(2 * 60 * 1000);
  EXPECT_TRUE(actions_.calls().empty());  // no worker is left to fire it
}

TEST_F(TimeEventQueueTest, StoppingAndStartingTheWorker) {
  WriteTimer({{9, 1, kEveryDay, "PROFILE_ALLMUTE"}});
  auto queue = MakeQueue();
  ASSERT_TRUE(test::WaitUntil([&] { return queue->workerRunning(); }));
  // StopWorker returns true only when it stopped a running worker; the second call finds none and
  // returns false.
  EXPECT_TRUE(queue->StopWorker());
  EXPECT_FALSE(queue->workerRunning());
  EXPECT_FALSE(queue->StopWorker());
  EXPECT_TRUE(phone_.device().notifications().List().empty());  // its notifications went too
  // Two minutes reach 09:03, past the 09:01 start.
  phone_.clock().Advance(2 * 60 * 1000);
  EXPECT_TRUE(actions_.calls().empty());  // a stopped worker fires nothing
  queue->StartWorker();
  // 09:01 is past now; the entry waits for tomorrow.
  ASSERT_TRUE(WaitUntilArmedFor(At(9, 1, 3)));
  EXPECT_TRUE(actions_.calls().empty());
  // A full day, 86400000 ms, reaches 09:03 tomorrow, past the armed 09:01.
  phone_.clock().Advance(24 * 60 * 60 * 1000);
  EXPECT_TRUE(actions_.WaitForCalls(1));
}

TEST_F(TimeEventQueueTest, AnEventFiringCanAddAnotherWithoutDeadlock) {
  auto queue = MakeQueue();
  // A plain pointer for the callback, which runs on the worker while the test still owns the
  // queue.
  TimeEventQueue* q = queue.get();
  auto second = std::make_unique<TestEvent>(At(9, 3), kFireRemove);
  TestEvent* secondRaw = second.get();
  // Held as a TimeEvent pointer so the callback can move it into AddEvent; the lambda captures it
  // by reference, so it must stay alive until the first event fires.
  std::unique_ptr<TimeEvent> pending = std::move(second);
  // The first event adds the second from inside its own Fire, while the queue is handling that
  // firing; the test expects the call to return rather than block.
  queue->AddEvent(std::make_unique<TestEvent>(At(9, 1), kFireRemove,
                                              [&] { q->AddEvent(std::move(pending), true, true); }),
                  true, true);
  // At 09:01 the first event fires, adds the 09:03 one and, through kFireRemove, is removed
  // itself.
  phone_.clock().Advance(60 * 1000);
  ASSERT_TRUE(test::WaitUntil([&] {
    // Events are read under the lock because the worker changes the list concurrently.
    std::lock_guard lock(q->Lock());
    const auto events = q->Events();
    return events.size() == 1 && events[0] == secondRaw;
  }));
  // Two more minutes reach 09:03, so the second event fires and is removed too.
  phone_.clock().Advance(2 * 60 * 1000);
  EXPECT_TRUE(test::WaitUntil([&] { return q->Events().empty(); }));
}

}  // namespace
}  // namespace orvane
