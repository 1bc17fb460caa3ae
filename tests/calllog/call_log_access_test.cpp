/*
 * Tests of the call-flag codec and of CallLogAccess, run on simulated devices. The flag tests call
 * DecodeCallFlags and EncodeCallFlags directly. The phone-log tests first write records into the
 * phone's call-log database through the record layer, then read and delete them through
 * CallLogAccess. The history tests write through AddHistoryEntry and read the records back two
 * ways: through the record layer and through CallLogAccess. Each test builds its own device, so no
 * data carries over between tests.
 */
#include "calllog/call_log_access.h"

#include <gtest/gtest.h>

#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kProgramFolder[] = u"\\Program Files\\Orvane\\";

// A phone with the program's folder, as after the program's first start.
struct ProgramPhone : test::TestDevice {
  ProgramPhone() { EXPECT_TRUE(CreateDirectories(files(), kProgramFolder)); }
};

// The kind and connection come from the low four bits only. For example, 0x14 and 4 both decode as
// missed, and 0x16 and 6 both decode as incoming and connected. The values 5, 0xC, 0 and -1 (low
// bits 15) all decode as outgoing and not connected.
TEST(CallFlags, TheLowFourBitsGiveKindAndConnection) {
  struct Case {
    int32_t flags;
    int kind;
    bool connected;
  };
  const Case cases[] = {
      {4, kCallMissed, false},     {6, kCallIncoming, true},    {7, kCallOutgoing, true},
      {5, kCallOutgoing, false},   {0xC, kCallOutgoing, false}, {0x14, kCallMissed, false},
      {0x16, kCallIncoming, true}, {0, kCallOutgoing, false},   {-1, kCallOutgoing, false},
  };
  for (const Case& c : cases) {
    int kind = 0;
    // This starts as true, so any case that expects false shows that DecodeCallFlags really wrote
    // the value.
    bool connected = true;
    DecodeCallFlags(c.flags, &kind, &connected);
    EXPECT_EQ(kind, c.kind) << c.flags;
    EXPECT_EQ(connected, c.connected) << c.flags;
  }
}

TEST(CallFlags, WritingMapsTheFourStoredKindsAndEverythingElseTo255) {
  EXPECT_EQ(EncodeCallFlags(kCallIncoming, true), 6);
  EXPECT_EQ(EncodeCallFlags(kCallOutgoing, true), 7);
  EXPECT_EQ(EncodeCallFlags(kCallMissed, false), 4);
  EXPECT_EQ(EncodeCallFlags(kCallOutgoing, false), 5);
  // Only four kind and connection pairs have a code. A missed call that was connected, or an
  // incoming call that was not, is written as 255.
  EXPECT_EQ(EncodeCallFlags(kCallMissed, true), 255);
  EXPECT_EQ(EncodeCallFlags(kCallIncoming, false), 255);
}

// A phone call log as the phone keeps it, in the given volume.
void AddPhoneLogRecord(RecordVolume& volume, FileTime startUtc, FileTime endUtc, int32_t flags,
                       std::u16string_view number, std::u16string_view name) {
  // The database is created only when the first record arrives, so later calls in the same test
  // add to that one database.
  if (!volume.FindDatabase(kPhoneCallLogName)) {
    ASSERT_TRUE(volume.CreateDatabase(kPhoneCallLogName, 0, {}));
  }
  auto db = volume.OpenDatabase(kPhoneCallLogName);
  ASSERT_TRUE(db);
  const RecordProperty props[] = {
      RecordProperty::Integer(kCallStartProperty, static_cast<int64_t>(startUtc)),
      RecordProperty::Integer(kCallEndProperty, static_cast<int64_t>(endUtc)),
      RecordProperty::Integer(kCallFlagsProperty, flags),
      RecordProperty::Text(kCallNumberProperty, number),
      RecordProperty::Text(kCallNameProperty, name),
  };
  // A record id of zero counts as a failed write.
  ASSERT_NE(db->Write(0, props), 0u);
}

// The phone keeps its log in a different volume on each OS version, so the same test runs once
// against each pair.
struct PhoneVersion {
  OsVersion os;
  const char16_t* volume;
};

class PhoneCallLogTest : public testing::TestWithParam<PhoneVersion> {};

TEST_P(PhoneCallLogTest, ReadsThePhonesLogNewestFirstInLocalTime) {
  device::DeviceOptions options;
  options.os = GetParam().os;
  test::TestDevice phone(options);
  Platform platform = phone.platform();
  auto volume = platform.records->MountVolume(GetParam().volume, MountMode::OpenAlways);
  ASSERT_TRUE(volume);
  const FileTime t0 = phone.clock().NowUtc();
  AddPhoneLogRecord(*volume, t0, t0 + 65 * kFileTimePerSecond, 6, u"13912345678", u"张三");
  // This call starts an hour after the first one, and its flags 0x14 decode as missed. Because the
  // newest call comes first, it is read back as entries[0].
  AddPhoneLogRecord(*volume, t0 + 3600 * kFileTimePerSecond, t0 + 3600 * kFileTimePerSecond, 0x14,
                    u"021555", u"");

  CallLogAccess access(platform, kProgramFolder);
  std::vector<CallEntry> entries;
  ASSERT_EQ(access.ReadAllEntries(kPhoneCallLog, &entries), 2);
  EXPECT_EQ(entries[0].number, u"021555");
  EXPECT_EQ(entries[0].kind, kCallMissed);
  EXPECT_EQ(entries[1].name, u"张三");
  EXPECT_EQ(entries[1].kind, kCallIncoming);
  EXPECT_TRUE(entries[1].connected);
  // Records are stored in UTC, and ReadAllEntries converts their times to local time.
  EXPECT_EQ(entries[1].start, phone.clock().UtcToLocal(t0));
  EXPECT_EQ(entries[1].end - entries[1].start, 65 * kFileTimePerSecond);

  EXPECT_TRUE(access.DeleteEntry(entries[0].id, kPhoneCallLog));
  // The first delete removed the record, so deleting the same id again fails.
  EXPECT_FALSE(access.DeleteEntry(entries[0].id, kPhoneCallLog));
  EXPECT_EQ(access.ReadAllEntries(kPhoneCallLog, &entries), 1);
}

INSTANTIATE_TEST_SUITE_P(Platforms, PhoneCallLogTest,
                         testing::Values(PhoneVersion{{5, 2}, u"\\pim.vol"},
                                         PhoneVersion{{4, 21}, u"\\mxip_initdb.vol"}));

TEST(CallLogAccess, WithoutAPhoneCallLogReadingFails) {
  test::TestDevice phone;
  CallLogAccess access(phone.platform(), kProgramFolder);
  // The vector starts with one entry, so the empty result shows that a failed read clears it.
  std::vector<CallEntry> entries{CallEntry{}};
  EXPECT_EQ(access.ReadAllEntries(kPhoneCallLog, &entries), -1);
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(access.DeleteEntry(1, kPhoneCallLog));
}

TEST(CallLogAccess, HistoryEntriesAreWrittenWithTheSevenPropertiesAndTheReason) {
  ProgramPhone phone;
  Platform platform = phone.platform();
  CallLogAccess access(platform, kProgramFolder);
  const FileTime now = phone.clock().NowUtc();
  CallEntry entry;
  entry.start = now;
  entry.end = now;
  entry.kind = kCallMissed;
  entry.number = u"021555";
  entry.name = u"Boss";
  entry.reason = u"Blacklist";
  const RecordId id = access.AddHistoryEntry(entry);
  ASSERT_NE(id, 0u);
  // The second entry is one second later and has no reason, which tests the order and a record
  // written without a reason.
  entry.start = entry.end = now + kFileTimePerSecond;
  entry.reason.clear();
  ASSERT_NE(access.AddHistoryEntry(entry), 0u);

  // Read back independently, through the record layer.
  auto volume = platform.records->MountVolume(std::u16string(kProgramFolder) + kHistoryVolumeName,
                                              MountMode::OpenExisting);
  ASSERT_TRUE(volume);
  auto info = volume->FindDatabase(kHistoryDatabaseName);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->sortOrders.size(), 3u);
  // Three sort orders are expected: start time with true, then flags with false, then entry id
  // with true.
  EXPECT_EQ(info->sortOrders[0], (SortOrder{kCallStartProperty, true}));
  EXPECT_EQ(info->sortOrders[1], (SortOrder{kCallFlagsProperty, false}));
  EXPECT_EQ(info->sortOrders[2], (SortOrder{kCallEntryIdProperty, true}));
  auto db = volume->OpenDatabase(kHistoryDatabaseName);
  ASSERT_EQ(db->SeekRecord(id), id);
  auto props = db->Read();
  ASSERT_TRUE(props);
  // A missed call that was not connected is stored as 4, the same code EncodeCallFlags gives it.
  EXPECT_EQ(FindProperty(*props, kCallFlagsProperty)->integer, 4);
  EXPECT_EQ(static_cast<FileTime>(FindProperty(*props, kCallStartProperty)->integer), now);
  EXPECT_EQ(PropertyText(*props, kCallReasonProperty), u"Blacklist");
  // The record holds eight properties: seven call properties and the reason.
  EXPECT_EQ(props->size(), 8u);

  std::vector<CallEntry> entries;
  ASSERT_EQ(access.ReadAllEntries(kOwnHistory, &entries), 2);
  // The entry written later comes first, with its time converted to local time.
  EXPECT_EQ(entries[0].start, phone.clock().UtcToLocal(now + kFileTimePerSecond));
  EXPECT_EQ(entries[1].reason, u"Blacklist");
  EXPECT_EQ(entries[1].kind, kCallMissed);
  EXPECT_EQ(access.ReadNumber(id, kOwnHistory), u"021555");
  // An id that is not in the history gives nullopt, not an empty number.
  EXPECT_EQ(access.ReadNumber(id + 1000, kOwnHistory), std::nullopt);
}

TEST(CallLogAccess, TheHistoryOpensAgainAfterClose) {
  ProgramPhone phone;
  CallLogAccess access(phone.platform(), kProgramFolder);
  CallEntry entry;
  entry.kind = kCallMissed;
  entry.number = u"1";
  ASSERT_NE(access.AddHistoryEntry(entry), 0u);
  // After Close, a read has to open the history again and still finds the entry.
  access.Close();
  std::vector<CallEntry> entries;
  EXPECT_EQ(access.ReadAllEntries(kOwnHistory, &entries), 1);
}

}  // namespace
}  // namespace orvane
