/*
 * Keeps the SIM phone book in one SQLite table keyed by storage and index, with every read, write
 * and delete going through SimCard under its mutex and its lazily opened database. Sessions from
 * Open forward their calls to the card, which must outlive them. A session opened with a target
 * also holds a change-watcher subscription that turns each change-log notification into a
 * SimNotification. Every write or delete is stored with its change-log row in one transaction and
 * then pokes the watcher.
 */
#include "device/sim_card.h"

namespace orvane::device {
namespace {

constexpr std::string_view kSimSchema = R"sql(
CREATE TABLE IF NOT EXISTS sim_entries(
  storage INTEGER NOT NULL,
  idx INTEGER NOT NULL,
  number TEXT NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY(storage, idx));
)sql";

// Only the phone book storage with indexes 1 to 250 passes. Index 0 or 251, or any other storage,
// fails before the database is touched.
bool InPhoneBook(uint32_t storage, int index) {
  return storage == kSimPhoneBookStorage && index >= kSimPhoneBookRange.low &&
         index <= kSimPhoneBookRange.high;
}

// An empty string is bound through a view onto a literal, so SQLite gets empty text with a
// non-null pointer, as the NOT NULL columns need.
std::u16string_view NonNull(const std::u16string& text) {
  return text.empty() ? std::u16string_view(u"", 0) : std::u16string_view(text);
}

class SimCardSession : public SimSession, public DatabaseNotificationTarget {
 public:
  SimCardSession(SimCard& card, SimNotificationTarget* target) : card_(card), target_(target) {}
  // Kept only while it hands changes to the target.
  void Watch(std::unique_ptr<RecordChangeWatcher::Subscription> subscription) {
    subscription_ = std::move(subscription);
  }

  std::optional<SimIndexRange> IndexRange(uint32_t storage) override {
    if (storage != kSimPhoneBookStorage) return std::nullopt;
    return kSimPhoneBookRange;
  }
  std::optional<SimEntry> Read(uint32_t storage, int index) override {
    return card_.ReadEntry(storage, index);
  }
  bool Write(uint32_t storage, int index, const SimEntry& entry) override {
    return card_.WriteEntry(storage, index, entry);
  }
  bool Delete(uint32_t storage, int index) override { return card_.DeleteEntry(storage, index); }

  void OnDatabaseNotification(const DatabaseNotification& n) override {
    SimNotification out;
    // Created and Changed records both arrive as Stored, and only Deleted is kept apart; the
    // record of a phone book change is taken as the entry's index.
    out.change = n.change == RecordChange::Deleted ? SimNotification::Change::Deleted
                                                   : SimNotification::Change::Stored;
    out.index = static_cast<int>(n.record);
    target_->OnSimNotification(out);
  }
  void OnNotificationsLost(uint32_t) override { target_->OnSimNotification(SimNotification{}); }

 private:
  SimCard& card_;
  SimNotificationTarget* target_;
  std::unique_ptr<RecordChangeWatcher::Subscription> subscription_;
};

}  // namespace

// Both schemas go into one file, so an entry and its change-log row can be written in the same
// transaction.
SimCard::SimCard(const std::filesystem::path& file, RecordChangeWatcher* watcher)
    : db_(file, std::string(kSimSchema) + std::string(kChangeLogSchema)),
      file_(file),
      watcher_(watcher) {}

std::unique_ptr<SimSession> SimCard::Open(SimNotificationTarget* target) {
  if (unavailable_) return nullptr;
  {
    // LazySqliteDb does no locking of its own, so its first open happens under the card's mutex.
    std::lock_guard lock(mutex_);
    if (db_.Get() == nullptr) return nullptr;  // a card that cannot be read
  }
  auto session = std::make_unique<SimCardSession>(*this, target);
  // A session that asks for notifications is returned only when a watcher exists and the
  // subscription succeeds, so no caller holds a session that silently misses changes. The
  // subscription lives in the session and ends with it.
  if (target) {
    auto subscription =
        watcher_ ? watcher_->Subscribe(file_, kSimPhoneBookStorage, session.get(), 0) : nullptr;
    if (!subscription) return nullptr;  // the changes cannot be followed
    session->Watch(std::move(subscription));
  }
  return session;
}

bool SimCard::Change(SqliteDb& db, uint32_t storage, int index, RecordChange change,
                     SqliteStatement& write) {
  // Called with mutex_ held. Any failed step returns false and the transaction's destructor rolls
  // back, so an entry never changes without its log row. Deleting an empty index changes no rows
  // and fails rather than logging a deletion. The watcher is poked only after the commit, when the
  // log row can be read.
  SqliteTransaction txn(db);
  if (!txn.ok() || !write.Run() || (change == RecordChange::Deleted && db.Changes() == 0) ||
      !AppendChange(db, storage, index, change) || !txn.Commit()) {
    return false;
  }
  if (watcher_) watcher_->Poke();
  return true;
}

int SimCard::FreeIndex() {
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return 0;
  SqliteStatement q(*db, "SELECT idx FROM sim_entries WHERE storage = ? ORDER BY idx");
  q.Bind(1, static_cast<int64_t>(kSimPhoneBookStorage));
  // Finds the first gap among the stored indexes in ascending order. With 1, 2 and 4 stored,
  // expected becomes 2 and then 3, and 4 ends the loop, giving 3. With all 250 stored, expected
  // ends at 251, which gives 0.
  int expected = kSimPhoneBookRange.low;
  while (q.Step()) {
    const int64_t index = q.Int(0);
    if (index > expected) break;
    if (index == expected) ++expected;
  }
  return expected <= kSimPhoneBookRange.high ? expected : 0;
}

std::optional<SimEntry> SimCard::ReadEntry(uint32_t storage, int index) {
  if (!InPhoneBook(storage, index)) return std::nullopt;
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return std::nullopt;
  // Prepared once: the whole phone book is read entry by entry.
  if (!readEntry_) {
    readEntry_ = std::make_unique<SqliteStatement>(
        *db, "SELECT number, text FROM sim_entries WHERE storage = ? AND idx = ?");
  }
  SqliteStatement& q = *readEntry_;
  // Resetting before the bind clears the last call's state, and resetting after leaves the
  // statement idle between reads.
  q.Reset();
  q.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<int64_t>(index));
  std::optional<SimEntry> entry;
  if (q.Step()) entry = SimEntry{q.Text(0), q.Text(1)};
  q.Reset();
  return entry;
}

bool SimCard::WriteEntry(uint32_t storage, int index, const SimEntry& entry) {
  // Lengths are counted in UTF-16 code units.
  if (!InPhoneBook(storage, index) || entry.number.size() > kSimEntryMaxUnits ||
      entry.text.size() > kSimEntryMaxUnits) {
    return false;
  }
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return false;
  // Through the (storage, idx) key, INSERT OR REPLACE overwrites whatever the index holds, so a
  // new entry and a replaced one are both logged as Changed.
  SqliteStatement up(*db,
                     "INSERT OR REPLACE INTO sim_entries(storage, idx, number, text) "
                     "VALUES(?,?,?,?)");
  up.Bind(1, static_cast<int64_t>(storage))
      .Bind(2, static_cast<int64_t>(index))
      .Bind(3, NonNull(entry.number))
      .Bind(4, NonNull(entry.text));
  return Change(*db, storage, index, RecordChange::Changed, up);
}

bool SimCard::DeleteEntry(uint32_t storage, int index) {
  if (!InPhoneBook(storage, index)) return false;
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return false;
  SqliteStatement del(*db, "DELETE FROM sim_entries WHERE storage = ? AND idx = ?");
  del.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<int64_t>(index));
  return Change(*db, storage, index, RecordChange::Deleted, del);
}

}  // namespace orvane::device
