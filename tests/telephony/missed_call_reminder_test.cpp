// The missed-call reminder as the schedule queue runs it: when it is due,
// what each firing does on the phone (the sound log records vibrations,
// beeps and played files) and when it leaves the queue.
#include "telephony/missed_call_reminder.h"

#include <gtest/gtest.h>

#include "profiles/time_event.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane {
namespace {

using device::SoundRecordKind;

constexpr char16_t kAlertSound[] = u"\\Windows\\alert.wav";

class MissedCallReminderTest : public ::testing::Test {
 protected:
  // StartLivePhone needs phone_, which is declared and so built first; platform_ then gets the
  // live services before the settings and player are made from it.
  MissedCallReminderTest() : services_(test::StartLivePhone(phone_)), platform_(phone_.platform()) {
    services_->FillPlatform(platform_);
    settings_ = std::make_unique<AppSettings>(platform_);
    player_ = std::make_unique<SoundPlayer>(platform_);
    // Milliseconds: the due times in the first test scale this by kFileTimePerMillisecond.
    settings_->AlertInterval = 60000;
    settings_->ALertSound = kAlertSound;
  }
  // A new reminder per call, created at the phone clock's local time and reading missed_, so a
  // case can change that flag before firing.
  std::unique_ptr<MissedCallReminder> Reminder() {
    return std::make_unique<MissedCallReminder>(platform_, *settings_, missed_, player_.get(),
                                                phone_.clock().NowLocal());
  }
  // The kinds the phone recorded since the last call (stops left out).
  std::vector<SoundRecordKind> Recorded() {
    // The services are flushed before the log is read, so sounds a firing asked for are in it.
    services_->Flush();
    std::vector<SoundRecordKind> out;
    const auto records = phone_.device().sounds().Records();
    // seen_ keeps the count already returned, so each call gives only records added since.
    for (size_t i = seen_; i < records.size(); ++i) {
      if (!records[i].stop) out.push_back(records[i].kind);
    }
    seen_ = records.size();
    return out;
  }

  test::TestDevice phone_;
  std::unique_ptr<device::LivePhoneServices> services_;
  Platform platform_;
  std::unique_ptr<AppSettings> settings_;
  std::atomic<bool> missed_{true};
  std::unique_ptr<SoundPlayer> player_;
  size_t seen_ = 0;
};

TEST_F(MissedCallReminderTest, ItIsDueAlertIntervalAfterTheCallThenEveryIntervalAndAMillisecond) {
  const FileTime created = phone_.clock().NowLocal();
  auto reminder = Reminder();
  settings_->AlertTime = 0;
  const FileTime ms = kFileTimePerMillisecond;
  // Due times grow by the interval plus one millisecond per firing: 60000, 120001, 180002, 240003
  // ms after creation.
  const FileTime expected[] = {created + 60000 * ms, created + 120001 * ms, created + 180002 * ms,
                               created + 240003 * ms};
  for (const FileTime due : expected) {
    // The same created time is passed every time, so the move to the next due time comes from Fire
    // alone.
    EXPECT_EQ(reminder->NextStartTime(created), FileTimeToSystemTime(due));
    reminder->Fire();
  }
  // start keeps the first due time however often the reminder fired afterwards.
  EXPECT_EQ(reminder->start, FileTimeToSystemTime(expected[0]));
  EXPECT_EQ(reminder->Persistent(), 2) << "never saved in the schedule";
}

TEST_F(MissedCallReminderTest, ItLeavesTheQueueAfterAlertTimeFiringsOrNever) {
  const struct {
    uint32_t alertTime;
    std::vector<int> results;
  } cases[] = {
      {3, {kFireResort, kFireResort, kFireRemove}},
      {1, {kFireRemove}},
      {0, std::vector<int>(20, kFireResort)},
  };
  settings_->AlertType = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alertTime);
    settings_->AlertTime = c.alertTime;
    auto reminder = Reminder();
    std::vector<int> results;
    // With AlertTime 0 the loop fires 20 times and each firing asks to be resorted, never removed.
    for (size_t i = 0; i < c.results.size(); ++i) results.push_back(reminder->Fire());
    EXPECT_EQ(results, c.results);
    // firingCount counts every firing, the removing one included.
    EXPECT_EQ(reminder->firingCount(), static_cast<int32_t>(c.results.size()));
  }
}

TEST_F(MissedCallReminderTest, EachFiringAlertsByAlertTypeWhileTheLastCallIsMissed) {
  const struct {
    uint32_t alertType;
    std::u16string sound;
    bool lastCallMissed;
    std::vector<SoundRecordKind> recorded;
  } cases[] = {
      {1, kAlertSound, true, {SoundRecordKind::Vibrator}},
      {2, kAlertSound, true, {SoundRecordKind::SoundFile}},
      {2, u"", true, {SoundRecordKind::Beep}},
      {3, kAlertSound, true, {SoundRecordKind::SoundFile, SoundRecordKind::Vibrator}},
      {4, kAlertSound, true, {}},
      // A newer call came in: the reminder still counts, silently.
      {3, kAlertSound, false, {}},
  };
  settings_->AlertTime = 2;
  // Reads and drops what the log already holds, so the first case sees only its own records.
  Recorded();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alertType << " " << c.lastCallMissed);
    settings_->AlertType = c.alertType;
    settings_->ALertSound = c.sound;
    missed_ = c.lastCallMissed;
    auto reminder = Reminder();
    // AlertTime 2: the first firing stays in the queue, the second leaves it, and both must record
    // the same kinds.
    EXPECT_EQ(reminder->Fire(), kFireResort);
    EXPECT_EQ(Recorded(), c.recorded);
    EXPECT_EQ(reminder->Fire(), kFireRemove);
    EXPECT_EQ(Recorded(), c.recorded) << "the last firing alerts too";
  }
}

}  // namespace
}  // namespace orvane
