// Walks over record databases: their order against SQLite's own ORDER BY,
// reads during a walk against reads of single records, and walks that meet
// writes of other handles and connections.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "device/sqlite_db.h"
#include "tests/support/record_volume_fixture.h"

namespace orvane {
namespace {

using Prop = orvane::RecordProperty;

constexpr PropertyId kWalkName = MakePropertyId(1, PropertyType::String);
constexpr PropertyId kWalkCount = MakePropertyId(2, PropertyType::Int32);
constexpr PropertyId kWalkNote = MakePropertyId(3, PropertyType::String);
constexpr PropertyId kWalkRate = MakePropertyId(4, PropertyType::Double);
constexpr PropertyId kWalkData = MakePropertyId(5, PropertyType::Stream);

class RecordWalkTest : public test::RecordVolumeTest {
 protected:
  // A second connection to the volume file, as another program would open it.
  std::unique_ptr<device::SqliteDb> Raw() {
    std::string error;
    auto db = device::SqliteDb::Open(phone_.files().HostPath(test::kTestVolume), "", &error);
    EXPECT_TRUE(db) << error;
    return db;
  }
  int64_t DatabaseId(device::SqliteDb& raw, std::u16string_view name) {
    device::SqliteStatement q(raw, "SELECT id FROM databases WHERE name = ?");
    q.Bind(1, name);
    return q.Step() ? q.Int(0) : 0;
  }
};

// Values of every storage class, as a volume written by another program may
// hold them under one property: texts that differ in letter case only, hold
// a NUL or letters beyond ASCII, numbers of both kinds, blobs.
void BindRandomValue(device::SqliteStatement& q, int index, std::mt19937& random) {
  static const std::string kTexts[] = {"anna",
                                       "Anna",
                                       "ANNA",
                                       "ann",
                                       "annA",
                                       "",
                                       "b",
                                       "Bob",
                                       "bob",
                                       "\xC3\xA9"
                                       "clair",
                                       "\xC3\x89"
                                       "clair",
                                       "\xE5\xBC\xA0\xE4\xB8\x89",
                                       "10",
                                       "9",
                                       "Zeta"};
  // SQLite's NOCASE comparison stops at a NUL of the first text.
  static const std::string kWithNul[] = {std::string("a\0b", 3), std::string("a\0c", 3),
                                         std::string("A\0B", 3), std::string("a\0", 2),
                                         std::string("a\0bb", 4)};
  switch (random() % 5) {
    case 0: {
      std::string text = random() % 2 == 0 ? kWithNul[random() % std::size(kWithNul)]
                                           : kTexts[random() % std::size(kTexts)];
      if (random() % 8 == 0) text.insert(random() % (text.size() + 1), 1, '\0');
      q.BindUtf8(index, text);
      return;
    }
    case 1:
      q.Bind(index, static_cast<int64_t>(random() % 7) - 3);
      return;
    case 2: {
      static const double kReals[] = {2.5, 3.0, -0.0, 1e300, -7.25, 0.5};
      q.BindReal(index, kReals[random() % std::size(kReals)]);
      return;
    }
    case 3: {
      const uint8_t blob[] = {static_cast<uint8_t>(random() % 3), static_cast<uint8_t>('a')};
      q.BindBlob(index, blob, random() % 3);
      return;
    }
    default:
      q.BindNull(index);
      return;
  }
}

TEST_F(RecordWalkTest, TheWalkOrderIsSqlitesOrderByForEverySortOrder) {
  // One database per sort order, all with the same random values.
  std::vector<std::u16string> names;
  std::vector<SortOrder> orders;
  for (int flags = 0; flags < 8; ++flags) {
    const SortOrder order{kWalkName, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    names.push_back(u"S" + std::u16string(1, static_cast<char16_t>(u'0' + flags)));
    ASSERT_TRUE(volume_->CreateDatabase(names.back(), 0, std::vector{order}));
    orders.push_back(order);
  }
  auto raw = Raw();
  ASSERT_TRUE(raw->Exec("BEGIN"));
  for (size_t d = 0; d < names.size(); ++d) {
    std::mt19937 values(7);  // the same values in every database
    const int64_t database = DatabaseId(*raw, names[d]);
    for (int i = 0; i < 300; ++i) {
      device::SqliteStatement record(*raw, "INSERT INTO records(db) VALUES(?)");
      record.Bind(1, database);
      ASSERT_TRUE(record.Run());
      const int64_t oid = raw->LastInsertId();
      if (values() % 8 == 0) continue;  // no value: unknown
      device::SqliteStatement value(*raw, "INSERT INTO properties(oid, prop, value) VALUES(?,?,?)");
      value.Bind(1, oid).Bind(2, static_cast<int64_t>(kWalkName));
      BindRandomValue(value, 3, values);
      ASSERT_TRUE(value.Run());
    }
  }
  ASSERT_TRUE(raw->Exec("COMMIT"));
  for (size_t d = 0; d < names.size(); ++d) {
    const SortOrder& order = orders[d];
    const char* dir = order.descending ? " DESC" : "";
    const std::string sql =
        std::string(
            "SELECT r.oid FROM records r LEFT JOIN properties p ON p.oid = r.oid AND "
            "p.prop = ?2 WHERE r.db = ?1 ORDER BY (p.value IS NULL)") +
        (order.unknownFirst ? " DESC" : "") + ", p.value" +
        (order.caseInsensitive ? " COLLATE NOCASE" : "") + dir + ", r.oid" + dir;
    device::SqliteStatement q(*raw, sql);
    q.Bind(1, DatabaseId(*raw, names[d])).Bind(2, static_cast<int64_t>(kWalkName));
    std::vector<RecordId> expected;
    while (q.Step()) expected.push_back(static_cast<RecordId>(q.Int(0)));
    auto db = volume_->OpenDatabase(names[d]);
    ASSERT_TRUE(db);
    EXPECT_EQ(Walk(*db), expected)
        << "descending " << order.descending << " no case " << order.caseInsensitive
        << " unknown first " << order.unknownFirst;
  }
}

TEST_F(RecordWalkTest, AWalkReadsWhatReadsOfSingleRecordsRead) {
  ASSERT_TRUE(
      volume_->CreateDatabase(u"People", 0, std::vector{SortOrder{kWalkName, false, true, false}}));
  ASSERT_TRUE(volume_->CreateDatabase(u"Other", 0, {}));
  auto writer = volume_->OpenDatabase(u"People");
  auto other = volume_->OpenDatabase(u"Other");
  std::mt19937 random(86);
  for (int i = 0; i < 60; ++i) {
    std::vector<Prop> props;
    if (random() % 4)
      props.push_back(Prop::Text(kWalkName, u"n" + std::u16string(random() % 3, u'x')));
    if (random() % 2)
      props.push_back(Prop::Integer(kWalkCount, static_cast<int64_t>(random() % 9)));
    if (random() % 3) props.push_back(Prop::Text(kWalkNote, random() % 2 ? u"张三" : u""));
    if (random() % 3) props.push_back(Prop::Real(kWalkRate, 0.25 * (random() % 5)));
    if (random() % 4 == 0) props.push_back(Prop::Bytes(kWalkData, {1, 2, 3}));
    ASSERT_NE(writer->Write(0, props), 0u);                      // some records hold nothing at all
    other->Write(0, std::vector{Prop::Integer(kWalkCount, i)});  // records of another database
  }
  const std::vector<std::vector<PropertyId>> asked = {
      {kWalkName, kWalkCount, kWalkNote, kWalkRate},
      {kWalkRate, kWalkName},
      {kWalkCount, kWalkCount, kWalkData},  // the same one twice, and a stream
      {MakePropertyId(9, PropertyType::Int32)},
  };
  auto single = volume_->OpenDatabase(u"People");
  for (const std::vector<PropertyId>& which : asked) {
    auto db = volume_->OpenDatabase(u"People");
    size_t walked = 0;
    for (RecordId id = db->SeekFirst(); id != 0; id = db->SeekNext(), ++walked) {
      const auto read = db->Read(which);
      ASSERT_TRUE(read);
      EXPECT_EQ(read, db->Read(which)) << "read twice";
      ASSERT_EQ(single->SeekRecord(id), id);
      EXPECT_EQ(read, single->Read(which)) << id;
      EXPECT_EQ(db->Read(), single->Read()) << "every property of " << id;
    }
    EXPECT_EQ(walked, 60u);
  }
}

TEST_F(RecordWalkTest, WritesDuringAWalkGoThroughAndTheNextWalkSeesThem) {
  ASSERT_TRUE(
      volume_->CreateDatabase(u"People", 0, std::vector{SortOrder{kWalkName, false, true, false}}));
  auto db = volume_->OpenDatabase(u"People");
  std::vector<RecordId> ids;
  for (const char16_t* name : {u"b", u"d", u"f", u"h"}) {
    ids.push_back(db->Write(0, std::vector{Prop::Text(kWalkName, name)}));
  }
  const std::vector<PropertyId> which = {kWalkName};
  // Half a walk; then another handle of the same volume (one connection)
  // and another opening of the phone (another connection) write.
  ASSERT_EQ(db->SeekFirst(), ids[0]);
  ASSERT_TRUE(db->Read(which));
  ASSERT_EQ(db->SeekNext(), ids[1]);
  auto sameVolume = volume_->OpenDatabase(u"People");
  const RecordId a = sameVolume->Write(0, std::vector{Prop::Text(kWalkName, u"a")});
  ASSERT_NE(a, 0u);
  auto otherPhone = phone_.OpenAgain();
  auto otherVolume = otherPhone->records().MountVolume(test::kTestVolume, MountMode::OpenExisting);
  auto otherDb = otherVolume->OpenDatabase(u"People");
  ASSERT_TRUE(otherDb->Write(ids[3], std::vector{Prop::Text(kWalkName, u"c")}));
  // The walk goes on over the records it listed.
  std::vector<RecordId> rest;
  for (RecordId id = db->SeekNext(); id != 0; id = db->SeekNext()) {
    ASSERT_TRUE(db->Read(which));
    rest.push_back(id);
  }
  EXPECT_EQ(rest, (std::vector<RecordId>{ids[2], ids[3]}));
  // The next walk lists them anew: the new record, the renamed one.
  EXPECT_EQ(Walk(*db), (std::vector<RecordId>{a, ids[0], ids[3], ids[1], ids[2]}));
  ASSERT_EQ(db->SeekRecord(ids[3]), ids[3]);
  EXPECT_EQ(db->Read(which), (std::vector{Prop::Text(kWalkName, u"c")}));

  // Changes through this handle's own connection are seen as well.
  ASSERT_TRUE(sameVolume->Delete(a));
  ASSERT_TRUE(sameVolume->Write(ids[2], std::vector{Prop::Text(kWalkName, u"0")}));
  EXPECT_EQ(Walk(*db), (std::vector<RecordId>{ids[2], ids[0], ids[3], ids[1]}));
}

TEST_F(RecordWalkTest, AWalkLeftHalfwayKeepsNobodyWaiting) {
  ASSERT_TRUE(volume_->CreateDatabase(u"People", 0, {}));
  auto db = volume_->OpenDatabase(u"People");
  const RecordId first = db->Write(0, std::vector{Prop::Text(kWalkName, u"a")});
  db->Write(0, std::vector{Prop::Text(kWalkName, u"b")});
  ASSERT_EQ(db->SeekFirst(), first);
  ASSERT_TRUE(db->Read(std::vector{kWalkName}));  // and no further
  auto otherPhone = phone_.OpenAgain();
  auto otherDb = otherPhone->records()
                     .MountVolume(test::kTestVolume, MountMode::OpenExisting)
                     ->OpenDatabase(u"People");
  const RecordId added = otherDb->Write(0, std::vector{Prop::Text(kWalkName, u"c")});
  ASSERT_NE(added, 0u);
  // A read by identifier sees the volume as it is now.
  ASSERT_EQ(db->SeekRecord(added), added);
  EXPECT_EQ(db->Read(std::vector{kWalkName}), (std::vector{Prop::Text(kWalkName, u"c")}));
  EXPECT_EQ(Walk(*db).size(), 3u);
}

}  // namespace
}  // namespace orvane
