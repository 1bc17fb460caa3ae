// Texts read back from SQLite: decoded by the store itself where the stored
// UTF-8 is plain, by SQLite otherwise; both ways must give what SQLite's
// own conversion gives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>

#include "base/text.h"
#include "device/sqlite_db.h"
#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

// Each test gets a new database in a temporary folder with one column, v, that has no declared
// type.
class SqliteTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db_ = SqliteDb::Open(dir_.path() / "texts.sqlite", "CREATE TABLE t(v);", &error);
    ASSERT_TRUE(db_) << error;
  }
  // The text as Text() reads it and as SQLite converts it to UTF-16.
  std::pair<std::u16string, std::u16string> ReadBack(
      const std::function<void(SqliteStatement&)>& bind) {
    // Empties the table so that the single row read back is the one just inserted.
    EXPECT_TRUE(db_->Exec("DELETE FROM t"));
    SqliteStatement insert(*db_, "INSERT INTO t VALUES(?)");
    bind(insert);
    EXPECT_TRUE(insert.Run());
    SqliteStatement read(*db_, "SELECT v, v FROM t");
    EXPECT_TRUE(read.Step());
    const std::u16string ours = read.Text(0);
    // The second reading goes through the C interface: sqlite3_column_text16 converts to native
    // UTF-16, its byte count halved gives code units, and a null pointer gives an empty string.
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_->handle(), "SELECT v FROM t", -1, &raw, nullptr);
    sqlite3_step(raw);
    const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(raw, 0));
    const std::u16string theirs =
        units ? std::u16string(units, static_cast<size_t>(sqlite3_column_bytes16(raw, 0)) / 2)
              : std::u16string();
    sqlite3_finalize(raw);
    return {ours, theirs};
  }

  test::TempDir dir_;
  std::unique_ptr<SqliteDb> db_;
};

// Besides plain text the samples hold an embedded NUL (built with an explicit length 3 so the
// literal is not cut short), a supplementary-plane character, noncharacters and unpaired or
// reversed surrogates; each is bound as UTF-16 and must read back the same both ways.
TEST_F(SqliteTextTest, TextsWrittenAsUtf16ReadBackAsSqliteConvertsThem) {
  const std::u16string samples[] = {
      u"",
      u"Anna",
      u"张三 Anna Ёлка",
      std::u16string(u"a\0b", 3),
      u"\U0001F600 emoji",
      u"\uFFFE\uFFFF\uFFFD",
      std::u16string(1, 0xD800) + u"lone high",
      u"lone low" + std::u16string(1, 0xDC00),
      std::u16string{0xDC00, 0xD800},
  };
  for (const std::u16string& text : samples) {
    const auto [ours, theirs] = ReadBack([&](SqliteStatement& q) { q.Bind(1, text); });
    EXPECT_EQ(ours, theirs) << ToUtf8(text);
  }
  // The fixed seed 16 makes the 300 strings repeatable. Each has 0 to 11 units, each drawn from a
  // randomly chosen range.
  std::mt19937 random(16);
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    for (int i = static_cast<int>(random() % 12); i > 0; --i) {
      static const char16_t kRanges[][2] = {{0x20, 0x7E},     {0x80, 0x7FF},    {0x4E00, 0x9FA5},
                                            {0xD800, 0xDFFF}, {0xFFF0, 0xFFFF}, {0, 0x1F}};
      const auto& range = kRanges[random() % std::size(kRanges)];
      // Worked: the range {0x20, 0x7E} holds 0x7E - 0x20 + 1 = 95 values, so the remainder picks
      // one of them evenly enough for a test.
      text.push_back(static_cast<char16_t>(range[0] + random() % (range[1] - range[0] + 1)));
    }
    const auto [ours, theirs] = ReadBack([&](SqliteStatement& q) { q.Bind(1, text); });
    EXPECT_EQ(ours, theirs) << round;
  }
}

TEST_F(SqliteTextTest, StoredBytesOfAnyKindReadBackAsSqliteConvertsThem) {
  // What another program may have stored: overlong forms, stray
  // continuation bytes, cut sequences, encoded surrogates, five-byte forms.
  const std::string samples[] = {"plain",
                                 "\xC3\xA9t\xC3\xA9",
                                 "\xC0\xAF",
                                 "\xE0\x80\xAF",
                                 "\x80 stray",
                                 "cut \xE5\xBC",
                                 "\xED\xA0\x80",
                                 "\xEF\xBF\xBE",
                                 "\xF0\x9F\x98\x80",
                                 "\xF8\x88\x80\x80\x80",
                                 "\xE5\xBC\xA0\x80",
                                 "\xFF\xFE"};
  for (const std::string& bytes : samples) {
    // The bytes are bound through BindUtf8 as text; the value only has to read back the same
    // through Text() and through SQLite's own conversion.
    const auto [ours, theirs] = ReadBack([&](SqliteStatement& q) { q.BindUtf8(1, bytes); });
    EXPECT_EQ(ours, theirs) << bytes;
  }
  // Numbers and blobs read as texts too.
  const auto [number, numberBySqlite] = ReadBack([](SqliteStatement& q) { q.Bind(1, 42); });
  // An integer stored as 42 reads as the text "42".
  EXPECT_EQ(number, u"42");
  EXPECT_EQ(number, numberBySqlite);
  const auto [blob, blobBySqlite] =
      ReadBack([](SqliteStatement& q) { q.BindBlob(1, "\xE5\xBC\xA0x", 4); });
  // The blob holds a three-byte UTF-8 character and 'x'; both readings must agree.
  EXPECT_EQ(blob, blobBySqlite);
}

}  // namespace
}  // namespace orvane::device
