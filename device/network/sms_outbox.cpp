/*
 * Keeps outgoing SMS records in a single SQLite table. Open creates the table when it is missing,
 * Add inserts a row and returns its row id, and Messages reads every row back in id order. One
 * mutex serialises both calls on the shared connection.
 */
#include "device/network/sms_outbox.h"

namespace orvane::device {
namespace {

// AUTOINCREMENT keeps ids rising and never reuses one, so id order is insertion order.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sms_outbox(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  utc INTEGER NOT NULL,
  recipient TEXT NOT NULL,
  text TEXT NOT NULL,
  status TEXT NOT NULL);
)sql";

}  // namespace

std::unique_ptr<SmsOutbox> SmsOutbox::Open(const std::filesystem::path& storeFile,
                                           std::string* error) {
  auto db = SqliteDb::Open(storeFile, kSchema, error);
  if (!db) return nullptr;
  return std::unique_ptr<SmsOutbox>(new SmsOutbox(std::move(db)));
}

int64_t SmsOutbox::Add(const OutboxMessage& m) {
  std::lock_guard lock(mutex_);
  SqliteStatement insert(*db_,
                         "INSERT INTO sms_outbox(utc, recipient, text, status) VALUES(?,?,?,?)");
  insert.Bind(1, static_cast<int64_t>(m.utc))
      .Bind(2, m.recipient)
      .Bind(3, m.text)
      .BindUtf8(4, m.status);
  // A failed insert returns 0; stored rows get ids from 1 upward.
  if (!insert.Run()) return 0;
  return db_->LastInsertId();
}

std::vector<OutboxMessage> SmsOutbox::Messages() {
  std::lock_guard lock(mutex_);
  std::vector<OutboxMessage> out;
  SqliteStatement q(*db_, "SELECT id, utc, recipient, text, status FROM sms_outbox ORDER BY id");
  while (q.Step()) {
    out.push_back(
        OutboxMessage{q.Int(0), static_cast<FileTime>(q.Int(1)), q.Text(2), q.Text(3), q.Utf8(4)});
  }
  return out;
}

}  // namespace orvane::device
