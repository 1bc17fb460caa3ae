/*
 * Exercises record databases kept in SQLite volumes. Typed properties read back exactly, and a
 * write with any bad value changes nothing. Handles walk records in a chosen sort order, database
 * names, sort orders and mount modes are checked, and a full store refuses every write. A watcher
 * reads a change log in the volume file and delivers change notifications to the target given when
 * a database is opened. Each carries that opening's parameter, including for changes made through
 * other openings of the device.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "device/record_change_watcher.h"
#include "device/sqlite_db.h"
#include "device/sqlite_record_store.h"
#include "tests/support/notification_recorder.h"
#include "tests/support/record_volume_fixture.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// testing::Test has a member of the name RecordProperty.
using Prop = orvane::RecordProperty;

// Four property identifiers of different types; kData is a stream, used wherever a property that
// cannot be sorted on is needed.
constexpr PropertyId kName = MakePropertyId(1, PropertyType::String);
constexpr PropertyId kCount = MakePropertyId(2, PropertyType::Int32);
constexpr PropertyId kStart = MakePropertyId(3, PropertyType::FileTime);
constexpr PropertyId kData = MakePropertyId(4, PropertyType::Stream);

class RecordStoreTest : public test::RecordVolumeTest {
 protected:
  // Creates the database with type 7 and opens it with the default order; EXPECT is used because
  // ASSERT cannot appear in a function that returns a value.
  std::unique_ptr<RecordDatabase> Create(std::u16string_view name,
                                         std::vector<SortOrder> orders = {}) {
    EXPECT_TRUE(volume_->CreateDatabase(name, 7, orders));
    return volume_->OpenDatabase(name);
  }
};

TEST_F(RecordStoreTest, EveryTypeReadsBackAsWritten) {
  auto db = Create(u"All");
  // One value per type, at the edges where they exist: the smallest Int16, the largest UInt16 and
  // UInt32, an empty string and an empty stream.
  const std::vector<Prop> written = {
      Prop::Integer(MakePropertyId(1, PropertyType::Int16), -32768),
      Prop::Integer(MakePropertyId(2, PropertyType::Int32), -7),
      Prop::Real(MakePropertyId(3, PropertyType::Double), 2.5),
      Prop::Integer(MakePropertyId(4, PropertyType::Bool), 1),
      Prop::Integer(MakePropertyId(5, PropertyType::UInt16), 65535),
      Prop::Integer(MakePropertyId(6, PropertyType::UInt32), 0xFFFFFFFFll),
      Prop::Text(MakePropertyId(7, PropertyType::String), u"张三 Anna"),
      Prop::Text(MakePropertyId(8, PropertyType::String), u""),
      Prop::Integer(MakePropertyId(9, PropertyType::FileTime),
                    static_cast<int64_t>(0x01DC123456789ABCull)),
      Prop::Bytes(MakePropertyId(10, PropertyType::Blob), {0, 1, 2, 0xFF}),
      Prop::Bytes(MakePropertyId(11, PropertyType::Stream), {}),
  };
  // Record 0 asks for a new record; the identifier returned is nonzero on success.
  const RecordId id = db->Write(0, written);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(db->SeekRecord(id), id);
  EXPECT_EQ(db->Read(), written);  // all, ordered by identifier

  // Chosen ones come in the order asked, absent ones marked.
  const PropertyId chosen[] = {MakePropertyId(7, PropertyType::String), 0x00630003,
                               MakePropertyId(2, PropertyType::Int32)};
  // The result is empty only on failure; an absent property still gets its slot, with found false.
  const auto some = db->Read(chosen);
  ASSERT_TRUE(some);
  ASSERT_EQ(some->size(), 3u);
  EXPECT_EQ((*some)[0], written[6]);
  EXPECT_FALSE((*some)[1].found);
  EXPECT_EQ((*some)[1].id, 0x00630003u);
  EXPECT_EQ((*some)[2], written[1]);
}

TEST_F(RecordStoreTest, AValueThatDoesNotFitItsTypeWritesNothing) {
  auto db = Create(u"Strict");
  // The one good record, holding a count of 5, against which the failed writes are checked.
  const RecordId id = db->Write(0, std::vector{Prop::Integer(kCount, 5)});
  struct Case {
    const char* what;
    Prop property;
  } cases[] = {
      {"int16 too big", Prop::Integer(MakePropertyId(1, PropertyType::Int16), 40000)},
      {"uint16 negative", Prop::Integer(MakePropertyId(1, PropertyType::UInt16), -1)},
      {"int32 too big", Prop::Integer(MakePropertyId(1, PropertyType::Int32), 1ll << 31)},
      {"uint32 negative", Prop::Integer(MakePropertyId(1, PropertyType::UInt32), -1)},
      {"unknown type", Prop::Integer(0x00010007, 1)},
  };
  // 40000 is above Int16's 32767, and 1 << 31 is 2,147,483,648, one above Int32's largest value.
  for (const Case& c : cases) {
    // The good property in the same write is not written either.
    const std::vector<Prop> write = {Prop::Integer(kCount, 6), c.property};
    // Each bad write is refused both as an update of the existing record and as a new record.
    EXPECT_EQ(db->Write(id, write), 0u) << c.what;
    EXPECT_EQ(db->Write(0, write), 0u) << c.what;
  }
  db->SeekRecord(id);
  EXPECT_EQ(db->Read(std::vector{kCount})->front().integer, 5);
  // Still one record, so no refused create left a record behind.
  EXPECT_EQ(Walk(*db).size(), 1u);
}

TEST_F(RecordStoreTest, WritingReplacesAddsAndRemovesSingleProperties) {
  auto db = Create(u"Merge");
  const RecordId id = db->Write(0, std::vector{Prop::Text(kName, u"Anna"), Prop::Integer(kCount, 1),
                                               Prop::Bytes(kData, {1, 2, 3})});
  // The count is replaced, the stream is removed and a start is added, while the name, absent from
  // the write, is kept.
  ASSERT_EQ(db->Write(id, std::vector{Prop::Integer(kCount, 2), Prop::Removed(kData),
                                      Prop::Integer(kStart, 99)}),
            id);
  db->SeekRecord(id);
  // Properties read back ordered by identifier: name 1, count 2, start 3.
  EXPECT_EQ(db->Read(), (std::vector{Prop::Text(kName, u"Anna"), Prop::Integer(kCount, 2),
                                     Prop::Integer(kStart, 99)}));
  // An identifier that no record has is refused rather than created.
  EXPECT_EQ(db->Write(id + 1000, std::vector{Prop::Integer(kCount, 3)}), 0u);
}

TEST_F(RecordStoreTest, HandlesWalkTheRecordsInTheirSortOrder) {
  ASSERT_TRUE(volume_->CreateDatabase(
      u"Sorted", 0,
      std::vector{SortOrder{kName, false, true, false}, SortOrder{kCount, true, false, true},
                  SortOrder{kStart, false, false, false}}));
  auto writer = volume_->OpenDatabase(u"Sorted");
  const RecordId bob =
      writer->Write(0, std::vector{Prop::Text(kName, u"bob"), Prop::Integer(kCount, 1)});
  const RecordId anna = writer->Write(
      0,
      std::vector{Prop::Text(kName, u"Anna"), Prop::Integer(kCount, 3), Prop::Integer(kStart, 2)});
  const RecordId none = writer->Write(0, std::vector{Prop::Integer(kStart, 1)});
  const RecordId carl =
      writer->Write(0, std::vector{Prop::Text(kName, u"Carl"), Prop::Integer(kCount, 2)});
  struct Case {
    PropertyId sort;
    std::vector<RecordId> expected;
  } cases[] = {
      {0, {anna, bob, carl, none}},  // the first order: name, no case, unknown last
      {kName, {anna, bob, carl, none}},
      {kCount, {none, anna, carl, bob}},  // descending, unknown first
      {kStart, {none, anna, bob, carl}},  // ascending, unknown last, equal ones by creation
  };
  for (const Case& c : cases) {
    // A sort identifier of 0 picks the first order given at creation.
    auto db = volume_->OpenDatabase(u"Sorted", c.sort);
    ASSERT_TRUE(db);
    EXPECT_EQ(Walk(*db), c.expected) << c.sort;
  }
  // A property with no sort order of its own cannot be chosen.
  EXPECT_FALSE(volume_->OpenDatabase(u"Sorted", kData));  // no such sort order
}

TEST_F(RecordStoreTest, SeekingByIdentifierContinuesTheWalkFromThatRecord) {
  auto db = Create(u"Walk", {SortOrder{kCount, false, false, false}});
  std::vector<RecordId> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(db->Write(0, std::vector{Prop::Integer(kCount, 10 - i)}));
  // Sorted by count ascending: ids[3], ids[2], ids[1], ids[0].
  EXPECT_EQ(db->SeekRecord(ids[2]), ids[2]);
  EXPECT_EQ(db->SeekNext(), ids[1]);
  EXPECT_EQ(db->SeekNext(), ids[0]);
  // Past the end, seeks keep returning 0 and Read fails.
  EXPECT_EQ(db->SeekNext(), 0u);
  EXPECT_EQ(db->SeekNext(), 0u);
  EXPECT_FALSE(db->Read());

  // A record of another database is not found through this one.
  auto other = Create(u"Other");
  const RecordId foreign = other->Write(0, std::vector{Prop::Integer(kCount, 1)});
  // A handle finds only the records of its own database, even given an exact identifier.
  EXPECT_EQ(db->SeekRecord(foreign), 0u);
  EXPECT_FALSE(db->Read());
  EXPECT_FALSE(db->Delete(foreign));

  // A record deleted after the seek reads as gone.
  ASSERT_EQ(db->SeekRecord(ids[1]), ids[1]);
  ASSERT_TRUE(other->Delete(foreign));
  // Deleted through a separate handle after this one is positioned on it; the position then reads
  // as gone and cannot be deleted again.
  ASSERT_TRUE(volume_->OpenDatabase(u"Walk")->Delete(ids[1]));
  EXPECT_FALSE(db->Read());
  EXPECT_FALSE(db->Delete(ids[1]));
}

TEST_F(RecordStoreTest, RecordIdentifiersAreNeverReused) {
  auto db = Create(u"Ids");
  const RecordId first = db->Write(0, std::vector{Prop::Integer(kCount, 1)});
  ASSERT_TRUE(db->Delete(first));
  const RecordId second = db->Write(0, std::vector{Prop::Integer(kCount, 1)});
  // After the only record is deleted, the next one gets a larger identifier, not the freed one.
  EXPECT_GT(second, first);
  EXPECT_EQ(db->Info().records, 1u);
}

TEST_F(RecordStoreTest, DatabaseNamesAndSortOrdersAreChecked) {
  const SortOrder byName{kName, false, true, false};
  ASSERT_TRUE(volume_->CreateDatabase(u"Contacts Database", 3, std::vector{byName}));
  struct Case {
    const char* what;
    std::u16string name;
    std::vector<SortOrder> orders;
  } cases[] = {
      {"same name, other case", u"CONTACTS database", {}},
      {"empty name", u"", {}},
      {"32 characters", std::u16string(32, u'x'), {}},
      {"sort on a stream", u"Pictures", {SortOrder{kData}}},
      {"five sort orders", u"Five", {byName, byName, byName, byName, byName}},
  };
  // Names compare ignoring case, so the case-changed name clashes; 32 characters is one too many,
  // as the 31-character create below shows.
  for (const Case& c : cases) EXPECT_FALSE(volume_->CreateDatabase(c.name, 0, c.orders)) << c.what;
  EXPECT_TRUE(volume_->CreateDatabase(std::u16string(31, u'x'), 0, {}));

  // The lookup ignores case but returns the name as created, with its type and orders.
  const auto info = volume_->FindDatabase(u"contacts DATABASE");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, u"Contacts Database");
  EXPECT_EQ(info->type, 3u);
  EXPECT_EQ(info->sortOrders, std::vector{byName});
  // The Contacts database and the 31-character one; none of the refused ones were made.
  EXPECT_EQ(volume_->Databases().size(), 2u);
}

TEST_F(RecordStoreTest, DeletingADatabaseDeletesItsRecords) {
  auto db = Create(u"Gone");
  const RecordId id = db->Write(0, std::vector{Prop::Text(kName, u"x")});
  // Deleting ignores case; the second delete then finds nothing.
  EXPECT_TRUE(volume_->DeleteDatabase(u"GONE"));
  EXPECT_FALSE(volume_->DeleteDatabase(u"Gone"));
  EXPECT_FALSE(volume_->OpenDatabase(u"Gone"));
  // The handle opened earlier still exists, but it sees no records and cannot write.
  EXPECT_EQ(db->SeekRecord(id), 0u);
  EXPECT_EQ(db->Write(0, std::vector{Prop::Text(kName, u"y")}), 0u);
  // A new database of the same name starts empty.
  auto again = Create(u"Gone");
  EXPECT_EQ(again->SeekFirst(), 0u);
}

TEST_F(RecordStoreTest, MountModesAndFilesThatAreNoVolumes) {
  auto& store = phone_.device().records();
  {
    // A plain text file that must not be taken for a volume.
    std::ofstream junk(phone_.root() / "junk.vol");
    junk << "this is not a database at all, just some text that is long enough";
  }
  {
    // A real SQLite file with one table, which a mount must neither accept nor change.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((phone_.root() / "other.db").c_str(), &other), SQLITE_OK);
    sqlite3_exec(other, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  struct Case {
    const char* what;
    std::u16string path;
    MountMode mode;
    bool mounts;
  } cases[] = {
      {"missing, open existing", u"\\new.vol", MountMode::OpenExisting, false},
      {"missing, create new", u"\\new.vol", MountMode::CreateNew, true},
      {"present, create new", u"\\new.vol", MountMode::CreateNew, false},
      {"present, open existing", u"\\NEW.VOL", MountMode::OpenExisting, true},
      {"in a missing folder", u"\\No Such\\x.vol", MountMode::OpenAlways, false},
      {"a folder", u"\\Windows", MountMode::OpenAlways, false},
      {"not SQLite", u"\\junk.vol", MountMode::OpenAlways, false},
      {"another SQLite file", u"\\other.db", MountMode::OpenAlways, false},
      {"the object store", kObjectStoreVolume, MountMode::OpenAlways, true},
  };
  // Order matters: the create-new case makes \new.vol, which the next two cases depend on; the
  // upper-case path shows volume paths are matched ignoring case.
  for (const Case& c : cases) {
    EXPECT_EQ(store.MountVolume(c.path, c.mode) != nullptr, c.mounts) << c.what;
  }
  // The other SQLite file was left as it was.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((phone_.root() / "other.db").c_str(), &other), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM sqlite_master", -1, &q, nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  // sqlite_master still has exactly one row, the table made above, so the refused mount added
  // nothing.
  EXPECT_EQ(sqlite3_column_int(q, 0), 1);
  sqlite3_finalize(q);
  sqlite3_close(other);
}

TEST_F(RecordStoreTest, ThePhoneMountsItsPersonalDataVolume) {
  // A device with default options mounts only \pim.vol; one with the older os setting mounts
  // \mxip_initdb.vol and makes no \pim.vol.
  EXPECT_EQ(phone_.device().records().MountedVolumes(), std::vector<std::u16string>{u"\\pim.vol"});
  device::DeviceOptions older;
  older.os = OsVersion{4, 21};
  test::TestDevice old(older);
  EXPECT_EQ(old.device().records().MountedVolumes(),
            std::vector<std::u16string>{u"\\mxip_initdb.vol"});
  EXPECT_FALSE(old.files().FileExists(u"\\pim.vol"));
}

TEST_F(RecordStoreTest, AFullStoreWritesNothing) {
  auto db = Create(u"Full");
  const RecordId id = db->Write(0, std::vector{Prop::Integer(kCount, 1)});
  // While writes fail, creating, updating and deleting records and creating databases are all
  // refused.
  phone_.device().records().SetWritesFail(true);
  EXPECT_EQ(db->Write(0, std::vector{Prop::Integer(kCount, 2)}), 0u);
  EXPECT_EQ(db->Write(id, std::vector{Prop::Integer(kCount, 2)}), 0u);
  EXPECT_FALSE(db->Delete(id));
  EXPECT_FALSE(volume_->CreateDatabase(u"More", 0, {}));
  phone_.device().records().SetWritesFail(false);
  db->SeekRecord(id);
  // Once writes are allowed again, the record still holds its count of 1.
  EXPECT_EQ(db->Read(std::vector{kCount})->front().integer, 1);
}

class RecordNotificationTest : public RecordStoreTest {
 protected:
  // Both databases exist before each test; writes to Quiet must never reach the recorder.
  void SetUp() override {
    RecordStoreTest::SetUp();
    ASSERT_TRUE(volume_->CreateDatabase(u"Watched", 0, {}));
    ASSERT_TRUE(volume_->CreateDatabase(u"Quiet", 0, {}));
  }
  test::NotificationRecorder recorder_;
};

TEST_F(RecordNotificationTest, CreatedChangedAndDeletedArriveInOrderWithTheParameter) {
  auto writer = volume_->OpenDatabase(u"Watched");
  // Written before the watched handle exists, so its creation is not heard, though its later
  // deletion is.
  const RecordId before = writer->Write(0, std::vector{Prop::Integer(kCount, 1)});
  // The recorder gets this opening's notifications, each carrying 1978 as its parameter.
  auto watched = volume_->OpenDatabase(u"Watched", 0, &recorder_, 1978);
  ASSERT_TRUE(watched);
  auto quiet = volume_->OpenDatabase(u"Quiet");
  quiet->Write(0, std::vector{Prop::Integer(kCount, 1)});  // another database

  const RecordId id = writer->Write(0, std::vector{Prop::Integer(kCount, 2)});
  writer->Write(id, std::vector{Prop::Integer(kCount, 3)});
  writer->Delete(before);
  watched->Write(id, std::vector{Prop::Removed(kCount)});  // its own change too

  // Waits for four notifications; the write to Quiet adds none.
  const auto got = recorder_.WaitFor(4);
  ASSERT_EQ(got.size(), 4u);
  const std::pair<RecordChange, RecordId> expected[] = {{RecordChange::Created, id},
                                                        {RecordChange::Changed, id},
                                                        {RecordChange::Deleted, before},
                                                        {RecordChange::Changed, id}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].change, expected[i].first) << i;
    EXPECT_EQ(got[i].record, expected[i].second) << i;
    EXPECT_EQ(got[i].parameter, 1978u) << i;
  }
  // Pins the numeric values of the change kinds.
  EXPECT_EQ(static_cast<uint32_t>(RecordChange::Created), 1025u);
  EXPECT_EQ(static_cast<uint32_t>(RecordChange::Deleted), 1027u);
  EXPECT_EQ(static_cast<uint32_t>(RecordChange::Changed), 1030u);
}

TEST_F(RecordNotificationTest, ChangesMadeThroughAnotherOpeningOfTheDeviceArrive) {
  auto watched = volume_->OpenDatabase(u"Watched", 0, &recorder_, 7);
  auto other = phone_.OpenAgain();  // its own connections and watcher, as another process
  // The same volume file, mounted by the other opening; the change reaches the first opening only
  // through that file.
  auto volume = other->records().MountVolume(u"\\test.vol", MountMode::OpenExisting);
  auto db = volume->OpenDatabase(u"Watched");
  const RecordId id = db->Write(0, std::vector{Prop::Text(kName, u"from outside")});
  const auto got = recorder_.WaitFor(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].change, RecordChange::Created);
  EXPECT_EQ(got[0].record, id);
  EXPECT_EQ(got[0].parameter, 7u);
}

TEST_F(RecordNotificationTest, ADestroyedHandleHearsNothingMore) {
  test::NotificationRecorder second;
  auto first = volume_->OpenDatabase(u"Watched", 0, &recorder_, 1);
  auto stays = volume_->OpenDatabase(u"Watched", 0, &second, 2);
  auto writer = volume_->OpenDatabase(u"Watched");
  writer->Write(0, std::vector{Prop::Integer(kCount, 1)});
  ASSERT_EQ(recorder_.WaitFor(1).size(), 1u);
  // Destroying the handle ends its subscription; the other handle still hears both writes, while
  // recorder_ keeps only its one.
  first.reset();
  writer->Write(0, std::vector{Prop::Integer(kCount, 2)});
  ASSERT_EQ(second.WaitFor(2).size(), 2u);  // delivered to the handle that stays
  EXPECT_EQ(recorder_.received().size(), 1u);
}

TEST_F(RecordNotificationTest, AHandleMayBeClosedFromItsOwnNotification) {
  std::unique_ptr<RecordDatabase> watched = volume_->OpenDatabase(u"Watched", 0, &recorder_, 1);
  std::mutex mutex;
  // The hook destroys the handle being notified from inside its own delivery, and the test passes
  // only if that does not block; the mutex orders the reset before the check below.
  recorder_.SetHook([&](const DatabaseNotification&) {
    std::lock_guard lock(mutex);
    watched.reset();
  });
  auto writer = volume_->OpenDatabase(u"Watched");
  writer->Write(0, std::vector{Prop::Integer(kCount, 1)});
  ASSERT_EQ(recorder_.WaitFor(1).size(), 1u);
  std::lock_guard lock(mutex);
  EXPECT_EQ(watched, nullptr);
}

// Counts the notifications and the reports of lost ones.
struct LossRecorder : DatabaseNotificationTarget {
  // The counts are atomic because the delivering thread bumps them while the test reads them.
  void OnDatabaseNotification(const DatabaseNotification&) override { ++delivered; }
  void OnNotificationsLost(uint32_t parameter) override {
    ++lost;
    lostParameter = parameter;
  }
  std::atomic<int> delivered{0};
  std::atomic<int> lost{0};
  std::atomic<uint32_t> lostParameter{0};
};

TEST_F(RecordStoreTest, AWatcherThatFallsBehindTheLogSaysSo) {
  ASSERT_TRUE(volume_->CreateDatabase(u"Watched", 0, {}));
  const std::filesystem::path file = phone_.files().HostPath(u"\\test.vol");
  // A watcher that looks only when poked, so that the log can outrun it.
  device::RecordChangeWatcher watcher(std::chrono::hours(1));
  LossRecorder target;
  // The 1 matches the first argument given to AppendChange below.
  auto subscription = watcher.Subscribe(file, 1, &target, 1978);
  ASSERT_TRUE(subscription);
  std::string error;
  auto writer = device::SqliteDb::Open(file, "", &error);
  ASSERT_TRUE(writer) << error;
  {
    device::SqliteTransaction txn(*writer);
    // kChangeLogLength + 5 rows in one transaction; the log keeps only the last kChangeLogLength,
    // so the 5 oldest are gone before the watcher reads.
    for (int64_t i = 0; i < device::kChangeLogLength + 5; ++i) {
      ASSERT_TRUE(device::AppendChange(*writer, 1, i + 1, RecordChange::Changed));
    }
    ASSERT_TRUE(txn.Commit());
  }
  // Poke makes the watcher read now, and the loop waits, within ten seconds, for the rows still in
  // the log.
  watcher.Poke();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (target.delivered < device::kChangeLogLength &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One loss report for the dropped rows, carrying the subscription's parameter, alongside the
  // rows that remained.
  EXPECT_EQ(target.lost.load(), 1);
  EXPECT_EQ(target.lostParameter.load(), 1978u);
  EXPECT_EQ(target.delivered.load(), device::kChangeLogLength);  // the rows still in the log

  // A log read in step loses nothing.
  {
    device::SqliteTransaction txn(*writer);
    // One row written after the watcher has caught up arrives with no further loss report.
    ASSERT_TRUE(device::AppendChange(*writer, 1, 7, RecordChange::Deleted));
    ASSERT_TRUE(txn.Commit());
  }
  watcher.Poke();
  // Shares the earlier deadline, so both waits together stay within ten seconds.
  while (target.delivered < device::kChangeLogLength + 1 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(target.delivered.load(), device::kChangeLogLength + 1);
  EXPECT_EQ(target.lost.load(), 1);
}

}  // namespace
}  // namespace orvane
