/*
 * Builds the program on a test device's live phone. The constructor sets Russian, takes the
 * device's platform, lets the phone fill in its window system for the program's executable path,
 * and creates the program folder. Setting, WriteRules and AddContact prepare the registry, rule
 * files and contacts before Start. Start runs the single-instance handshake, then builds and
 * creates MainWindow. The readers return what the phone and the program recorded. Flush runs
 * before the phone's call log is read.
 */
#include "tests/mainwindow/call_road_fixture.h"

#include "calllog/call_log_access.h"
#include "mainwindow/view_code.h"
#include "platform/contact_store.h"
#include "platform/registry.h"
#include "resources/string_table.h"
#include "settings/app_settings.h"

namespace orvane::test {

CallRoadFixture::CallRoadFixture(device::DeviceOptions options) : LivePhoneTest(options) {
  SetLanguage(Language::Russian);
  platform_ = device().device().platform();
  // The window system returned here is owned by the fixture and released last, after the main
  // window and the handshake.
  windows_ = phone().FillPlatform(platform_, std::u16string(kOrvaneFolder) + u"Orvane.exe");
  EXPECT_TRUE(CreateDirectories(*platform_.files, kOrvaneFolder));
}

CallRoadFixture::~CallRoadFixture() {
  // The program ends before the phone it runs on.
  main_.reset();
  // Clearing the handshake gives up the first instance's hold, so a later Start can report First
  // again.
  instance_ = {};
  windows_.reset();
}

void CallRoadFixture::Setting(std::u16string_view name, uint32_t value) {
  // The key is created first so the write has somewhere to go on a fresh registry; only the
  // write's result is asserted.
  platform_.registry->CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  ASSERT_EQ(WriteDword(*platform_.registry, Hive::CurrentUser, kSettingsKey, name, value),
            RegResult::Ok);
}

void CallRoadFixture::Setting(std::u16string_view name, std::u16string_view value) {
  platform_.registry->CreateKey(Hive::CurrentUser, kSettingsKey, nullptr);
  ASSERT_EQ(WriteString(*platform_.registry, Hive::CurrentUser, kSettingsKey, name, value),
            RegResult::Ok);
}

// Parent folders of the target are created first, so a path such as profiles\Work.ini works.
// SaveRules must return 1.
void CallRoadFixture::WriteRules(const std::function<void(RuleStore&)>& edit,
                                 std::u16string_view file) {
  RuleStore rules(*platform_.files);
  edit(rules);
  const std::u16string path = std::u16string(kOrvaneFolder) + std::u16string(file);
  ASSERT_TRUE(CreateDirectories(*platform_.files, FolderOf(path)));
  ASSERT_EQ(rules.SaveRules(path), 1);
}

// The contact is saved through a logon session to the contact store. The returned oid is the
// item's value after Save.
int32_t CallRoadFixture::AddContact(std::u16string name, std::u16string mobile) {
  ContactItem item;
  item.fileAs = std::move(name);
  item.number(ContactNumberField::Mobile) = std::move(mobile);
  auto session = device().device().contacts().Logon();
  EXPECT_TRUE(session && session->Save(item));
  return item.oid;
}

// The handshake must report First before the window is built. The wait ends only once contacts are
// loaded and start-up is done. One open line and a present radio are then expected.
MainWindow& CallRoadFixture::Start(MainWindowOptions options) {
  instance_ = SingleInstanceHandshake(platform_, kViewMain, [](int) {});
  EXPECT_EQ(instance_.result, HandshakeResult::First);
  main_ = std::make_unique<MainWindow>(platform_, std::move(options));
  EXPECT_TRUE(main_->Create());
  EXPECT_TRUE(WaitUntil([&] { return main_->contactsLoaded() && main_->startupDone(); }));
  EXPECT_EQ(main_->openLines(), 1u);
  EXPECT_TRUE(main_->radioPresent());
  return *main_;
}

void CallRoadFixture::Command(uint32_t command) {
  platform_.windows->Send(main_->window(), wm::kCommand, command, 0);
}

void CallRoadFixture::Advance(int64_t ms) {
  device().clock().Advance(ms);
  phone().services().timers().Sync();
}

// Ended is the last phase, whichever way the call ended.
bool CallRoadFixture::WaitForEnd(device::CallId call) {
  return WaitForPhase(call, device::CallPhase::Ended);
}

// Flush first, so records of calls that just ended are written before the log is read.
std::vector<device::PhoneCallLogEntry> CallRoadFixture::PhoneLog() {
  phone().services().Flush();
  return phone().services().CallLog();
}

std::vector<device::OutboxMessage> CallRoadFixture::Outbox() {
  return phone().services().outbox().Messages();
}

std::vector<device::EventSoundRecord> CallRoadFixture::Sounds(device::SoundRecordKind kind) {
  std::vector<device::EventSoundRecord> out;
  for (auto& record : device().device().sounds().Records()) {
    if (record.kind == kind) out.push_back(std::move(record));
  }
  return out;
}

// Stop records are left out, so each entry is one switch-on of the vibrator.
std::vector<device::EventSoundRecord> CallRoadFixture::Vibrations() {
  std::vector<device::EventSoundRecord> out;
  for (auto& record : Sounds(device::SoundRecordKind::Vibrator)) {
    if (!record.stop) out.push_back(std::move(record));
  }
  return out;
}

// Uses a separate CallLogAccess over the program folder and closes it before returning.
std::vector<CallEntry> CallRoadFixture::History() {
  CallLogAccess reader(platform_, kOrvaneFolder);
  std::vector<CallEntry> entries;
  reader.ReadAllEntries(kOwnHistory, &entries);
  reader.Close();
  return entries;
}

}  // namespace orvane::test
