// The phone's call log "clog.db": one record per call the phone saw, with
// flags, UTC times, the number and the contact's name and label, read back
// through the record-database layer and independently with SQLite; the
// missed-call count; notifications to the log's watchers.
#include "device/network/phone_call_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "base/text.h"

#include "device/network/contact_numbers.h"
#include "tests/device/network/live_phone_fixture.h"
#include "tests/support/notification_recorder.h"

namespace orvane::test {
namespace {

using device::CallId;
namespace cl = calllogdb;

// Opens an owner line and saves one contact with a work number and a mobile number, so logged
// calls can be matched to a name and a label.
class CallLog : public LivePhoneTest {
 public:
  void SetUp() override {
    // This line's session is the one used to answer and drop calls below.
    owner_ = OpenLine(kPrivilegeOwner);
    auto contacts = device().device().contacts().Logon();
    ASSERT_TRUE(contacts);
    ContactItem zhang;
    // fileAs is the name the log entries are expected to carry.
    zhang.fileAs = u"张三";
    // The numbers are stored with spaces, dashes and a country code, yet the tests expect them to
    // match the bare digits the network reports.
    zhang.number(ContactNumberField::Work) = u"010-5555 1234";
    zhang.number(ContactNumberField::Mobile) = u"+86 139 1234 5678";
    ASSERT_TRUE(contacts->Save(zhang));
  }
  void Answer(CallId call) {
    // The assertion fails unless the reply to the answer request arrives.
    ASSERT_TRUE(owner_->events.WaitForReply(owner_->session->Answer(call)));
  }
  void Drop(CallId call) { ASSERT_TRUE(owner_->events.WaitForReply(owner_->session->Drop(call))); }
  std::optional<uint32_t> MissedCount() {
    // The missed-call count is a DWORD under the current user's phone-state key. An empty result
    // means the value is absent.
    return ReadDword(device().registry(), Hive::CurrentUser, device::kPhoneStateKey,
                     device::kMissedCallCountValue);
  }

  std::unique_ptr<LineClient> owner_;
};

TEST_F(CallLog, EveryKindOfCallIsLoggedWithItsFlagsTimesAndName) {
  // The exact time checks below hold because time moves only through Advance.
  const FileTime t0 = device().clock().NowUtc();

  // Answered after 3 s, talked 65 s: flags 6, from connecting to the end.
  const CallId answered = Ring(u"13912345678");
  // The call rings for 3 s before it is answered. Its start is therefore t0 + 3000 ms, since an
  // answered call is timed from connecting.
  Advance(3'000);
  Answer(answered);
  Advance(65'000);
  // The remote hangup comes 65 s after answering, which fixes the end time.
  ASSERT_EQ(network().RemoteHangup(answered), device::NetworkResult::Ok);
  // Rang out: missed (4), from ringing to giving up.
  Ring(u"01055551234");
  // After 30 s of ringing the caller gives up, so this record spans those 30 s.
  Advance(30'000);
  // Rejected: missed with the rejected bit.
  Drop(Ring(u"13700001111"));
  // Withheld and missed: no number.
  ASSERT_EQ(network().RemoteHangup(Ring(u"")), device::NetworkResult::Ok);
  // Outgoing, connected: 7; cancelled before connecting: 5.
  const CallId out = network().Dial(u"13912345678");
  Advance(2'000);
  Drop(out);
  // 10086 is dialled and dropped at once, before it connects.
  Drop(network().Dial(u"10086"));
  // Flush writes the records before the log is read.
  phone().Flush();

  const auto log = phone().CallLog();
  ASSERT_EQ(log.size(), 6u);
  // Newest start first; the two last calls started at the same moment.
  std::map<uint32_t, std::vector<device::PhoneCallLogEntry>> byFlags;
  for (const auto& e : log) byFlags[e.flags].push_back(e);

  ASSERT_EQ(byFlags[cl::kIncoming].size(), 1u);
  const auto& in = byFlags[cl::kIncoming][0];
  EXPECT_EQ(in.number, u"13912345678");
  EXPECT_EQ(in.name, u"张三");
  // "m" follows from the incoming number matching the contact's mobile entry "+86 139 1234 5678";
  // the rang-out call matching the work number gives "w".
  EXPECT_EQ(in.label, u"m");
  EXPECT_EQ(in.startUtc, t0 + 3'000 * kFileTimePerMillisecond);
  EXPECT_EQ(in.endUtc - in.startUtc, 65'000 * kFileTimePerMillisecond);

  ASSERT_EQ(byFlags[cl::kMissed].size(), 2u);
  // Of the two plain missed entries, the one with a number is the call that rang out and the empty
  // one is the withheld call.
  const auto& rangOut =
      byFlags[cl::kMissed][0].number.empty() ? byFlags[cl::kMissed][1] : byFlags[cl::kMissed][0];
  const auto& withheld =
      byFlags[cl::kMissed][0].number.empty() ? byFlags[cl::kMissed][0] : byFlags[cl::kMissed][1];
  EXPECT_EQ(rangOut.number, u"01055551234");
  EXPECT_EQ(rangOut.name, u"张三");
  EXPECT_EQ(rangOut.label, u"w");
  EXPECT_EQ(rangOut.endUtc - rangOut.startUtc, 30'000 * kFileTimePerMillisecond);
  EXPECT_TRUE(withheld.name.empty());

  ASSERT_EQ(byFlags[cl::kMissed | cl::kRejectedBit].size(), 1u);
  EXPECT_EQ(byFlags[cl::kMissed | cl::kRejectedBit][0].number, u"13700001111");
  // 13700001111 matches no contact, so it carries no name.
  EXPECT_TRUE(byFlags[cl::kMissed | cl::kRejectedBit][0].name.empty());
  ASSERT_EQ(byFlags[cl::kOutgoing].size(), 1u);
  EXPECT_EQ(byFlags[cl::kOutgoing][0].name, u"张三");
  ASSERT_EQ(byFlags[cl::kOutgoingNotConnected].size(), 1u);
  EXPECT_EQ(byFlags[cl::kOutgoingNotConnected][0].number, u"10086");

  // Start times must never increase down the list.
  for (size_t i = 1; i < log.size(); ++i) EXPECT_GE(log[i - 1].startUtc, log[i].startUtc);
  // Only incoming calls that were not answered count: 3 here, while the two outgoing calls add
  // nothing.
  EXPECT_EQ(MissedCount(), 3u) << "rang out, rejected and withheld";
}

TEST_F(CallLog, TheRecordsReadTheSameWithSqliteItself) {
  const CallId call = Ring(u"13912345678");
  Answer(call);
  Advance(10'000);
  Drop(call);
  phone().Flush();

  // The clog.db records are stored in pim.vol, which is opened read-only as an ordinary SQLite
  // file.
  const auto file = device().root() / "pim.vol";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  // The query joins properties to records and records to databases, giving every property of the
  // clog.db records ordered by property id. There is only one call, so keying by id loses nothing.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT p.prop, p.value FROM properties p "
                               "JOIN records r ON r.oid = p.oid "
                               "JOIN databases d ON d.id = r.db WHERE d.name = 'clog.db' "
                               "ORDER BY p.prop",
                               -1, &q, nullptr),
            SQLITE_OK);
  std::map<int64_t, std::string> values;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(q, 1);
    // sqlite3_column_text returns null for a NULL value, and that value is kept as an empty
    // string.
    values[sqlite3_column_int64(q, 0)] = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  // Values are stored as text; "6" is the answered-incoming flag value that the first test names
  // cl::kIncoming.
  EXPECT_EQ(values[cl::kFlags], "6");
  EXPECT_EQ(values[cl::kNumber], "13912345678");
  EXPECT_EQ(values[cl::kName], "张三");
  const int64_t start = std::stoll(values[cl::kStart]);
  const int64_t end = std::stoll(values[cl::kEnd]);
  EXPECT_EQ(end - start, static_cast<int64_t>(10'000 * kFileTimePerMillisecond));
  // The end time equals the current clock because Drop was the last step and no time passed after
  // it.
  EXPECT_EQ(static_cast<FileTime>(end), device().clock().NowUtc());
}

TEST_F(CallLog, WatchersOfTheLogHearOfEachNewRecord) {
  // The call log is opened through the record layer, then clog.db is opened on the already
  // existing volume with the recorder as its watcher.
  auto log = device::OpenPhoneCallLog(device().device().records(), device().device().info().Os());
  ASSERT_TRUE(log);
  const auto volume = device().device().records().MountVolume(kPimVolume, MountMode::OpenExisting);
  ASSERT_TRUE(volume);
  NotificationRecorder recorder;
  // 1121 is a caller-chosen value that comes back as the parameter of each notification.
  auto watched = volume->OpenDatabase(kPhoneCallLogDatabase, 0, &recorder, 1121);
  ASSERT_TRUE(watched);
  Drop(Ring(u"13912345678"));
  // Waits for one notification.
  const auto received = recorder.WaitFor(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].change, RecordChange::Created);
  EXPECT_EQ(received[0].parameter, 1121u);
  // SeekRecord returns 0 when the record cannot be found.
  ASSERT_NE(watched->SeekRecord(received[0].record), 0u);
  EXPECT_EQ(PropertyText(*watched->Read(), cl::kNumber), u"13912345678");
}

TEST_F(CallLog, AnsweredCallsDoNotCountAsMissedAndTheCountGrowsFromItsValue) {
  Registry& reg = device().registry();
  // Seeding the count at 7 shows that it grows from the stored value rather than restarting at
  // zero.
  reg.CreateKey(Hive::CurrentUser, device::kPhoneStateKey, nullptr);
  WriteDword(reg, Hive::CurrentUser, device::kPhoneStateKey, device::kMissedCallCountValue, 7);
  const CallId call = Ring(u"13912345678");
  Answer(call);
  Drop(call);
  phone().Flush();
  // An answered call leaves the count at 7.
  EXPECT_EQ(MissedCount(), 7u);
  // A call dropped while ringing counts as missed, so the count goes from 7 to 8.
  Drop(Ring(u"13912345678"));
  phone().Flush();
  EXPECT_EQ(MissedCount(), 8u);
}

TEST_F(CallLog, CallsThatNeverReachedThePhoneAreNotLogged) {
  // With the equipment in its minimum state, the next call cannot reach the phone. The request id
  // is positive when the request is sent.
  ASSERT_GT(owner_->session->SetEquipmentState(owner_->line, EquipmentState::Minimum), 0);
  phone().Flush();
  Ring(u"13912345678");
  phone().Flush();
  EXPECT_TRUE(phone().CallLog().empty());
  // Since nothing was missed, no count value is written at all.
  EXPECT_FALSE(MissedCount());
}

TEST(CallLogOnOlderPhones, IsKeptInTheOlderPersonalDataVolume) {
  device::DeviceOptions options;
  // An older OS version, so the log is kept in the older volume checked below.
  options.os = {4, 21};
  TestDevice phone(options);
  auto live = StartLivePhone(phone);
  device::Network::IncomingCall call;
  call.number = u"13912345678";
  ASSERT_EQ(live->network().RemoteHangup(live->network().Ring(call)), device::NetworkResult::Ok);
  live->Flush();
  EXPECT_EQ(live->CallLog().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(phone.root() / "mxip_initdb.vol"));
}

TEST(PhoneNumbersMatch, OnTheirLastDigitsAsAPhoneDoes) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool match;
  };
  // Matching compares trailing digits after separators and prefixes are dropped.
  const Case cases[] = {
      {u"+86 139 1234 5678", u"13912345678", true},
      {u"13912345678", u"8613912345678", true},
      {u"010-5555 1234", u"01055551234", true},
      {u"55512345678", u"9912345678", true},  // the last eight agree
      {u"13912345678", u"13912345679", false},
      {u"10086", u"10086", true},
      {u"10086", u"110086", false},  // short numbers match whole
      {u"1234567", u"01234567", true},
      {u"", u"", false},
      {u"+", u"+", false},
  };
  for (const Case& c : cases) {
    // The two numbers are printed as UTF-8 when a case fails.
    EXPECT_EQ(device::PhoneNumbersMatch(c.a, c.b), c.match) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
  }
}

}  // namespace
}  // namespace orvane::test
