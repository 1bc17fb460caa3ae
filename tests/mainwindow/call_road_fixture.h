// The program on a live phone, as a user has it: the live phone of a test
// device (its network, phone application, ringer, call log and SMS outbox,
// on the device's manual clock) with the main window built over it, and the
// ways a scenario drives the world and reads what the phone recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calllog/call_entry.h"
#include "device/event_sound_log.h"
#include "device/network/phone_call_log.h"
#include "device/network/sms_outbox.h"
#include "firewall/rule_store.h"
#include "mainwindow/main_window.h"
#include "mainwindow/single_instance.h"
#include "tests/device/live/live_phone_test_support.h"

namespace orvane::test {

inline constexpr char16_t kOrvaneFolder[] = u"\\Program Files\\Orvane\\";

class CallRoadFixture : public LivePhoneTest {
 protected:
  explicit CallRoadFixture(device::DeviceOptions options = {});
  ~CallRoadFixture() override;

  // --- Before Start: the user's settings and rules.
  void Setting(std::u16string_view name, uint32_t value);
  void Setting(std::u16string_view name, std::u16string_view value);
  // Writes the firewall data file at the path (relative to the program
  // folder) after edit has built its rules.
  void WriteRules(const std::function<void(RuleStore&)>& edit,
                  std::u16string_view file = u"ringlyn.ini");
  // A contact of the phone's contact store; its identifier.
  int32_t AddContact(std::u16string name, std::u16string mobile);

  // Starts the program as its entry point does (the single-instance
  // handshake first) and waits until its start-up work is done.
  MainWindow& Start(MainWindowOptions options = {});
  MainWindow& main() { return *main_; }
  void Command(uint32_t command);

  // --- The world.
  // Moves the phone's clock; the phone's timers have looked at it on return.
  void Advance(int64_t ms);
  // Waits until the call has ended; false when it has not.
  bool WaitForEnd(device::CallId call);

  // --- What the phone recorded.
  std::vector<device::PhoneCallLogEntry> PhoneLog();
  std::vector<device::OutboxMessage> Outbox();
  // The sound log's records of a kind.
  std::vector<device::EventSoundRecord> Sounds(device::SoundRecordKind kind);
  // The vibrator switched on (stops left out).
  std::vector<device::EventSoundRecord> Vibrations();
  // The program's own history, read from its database by a reader of our own.
  std::vector<CallEntry> History();

  Platform platform_;
  std::unique_ptr<device::ScreenWindowSystem> windows_;
  Handshake instance_;  // the running program's mutex
  std::unique_ptr<MainWindow> main_;
};

}  // namespace orvane::test
