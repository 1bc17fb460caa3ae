#include "device/sim_card.h"

namespace orvane::device {
namespace {

constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sim_entries(
  storage INTEGER NOT NULL,
  idx INTEGER NOT NULL,
  number TEXT NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY(storage, idx));
)sql";

bool InPhoneBook(uint32_t storage, int index) {
  return storage == kSimPhoneBookStorage && index >= kSimPhoneBookRange.low &&
         index <= kSimPhoneBookRange.high;
}

std::u16string_view NonNull(const std::u16string& text) {
  return text.empty() ? std::u16string_view(u"", 0) : std::u16string_view(text);
}

class SimCardSession : public SimSession {
 public:
  explicit SimCardSession(SimCard& card) : card_(card) {}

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

 private:
  SimCard& card_;
};

}  // namespace

SimCard::SimCard(const std::filesystem::path& file) : db_(file, kSchema) {}

std::unique_ptr<SimSession> SimCard::Open() {
  if (unavailable_) return nullptr;
  std::lock_guard lock(mutex_);
  if (db_.Get() == nullptr) return nullptr;  // a card that cannot be read
  return std::make_unique<SimCardSession>(*this);
}

int SimCard::FreeIndex() {
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return 0;
  SqliteStatement q(*db, "SELECT idx FROM sim_entries WHERE storage = ? ORDER BY idx");
  q.Bind(1, static_cast<int64_t>(kSimPhoneBookStorage));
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
  SqliteStatement q(*db, "SELECT number, text FROM sim_entries WHERE storage = ? AND idx = ?");
  q.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<int64_t>(index));
  if (!q.Step()) return std::nullopt;
  return SimEntry{q.Text(0), q.Text(1)};
}

bool SimCard::WriteEntry(uint32_t storage, int index, const SimEntry& entry) {
  if (!InPhoneBook(storage, index) || entry.number.size() > kSimEntryMaxUnits ||
      entry.text.size() > kSimEntryMaxUnits) {
    return false;
  }
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return false;
  SqliteStatement up(*db,
                     "INSERT OR REPLACE INTO sim_entries(storage, idx, number, text) "
                     "VALUES(?,?,?,?)");
  up.Bind(1, static_cast<int64_t>(storage))
      .Bind(2, static_cast<int64_t>(index))
      .Bind(3, NonNull(entry.number))
      .Bind(4, NonNull(entry.text));
  return up.Run();
}

bool SimCard::DeleteEntry(uint32_t storage, int index) {
  if (!InPhoneBook(storage, index)) return false;
  std::lock_guard lock(mutex_);
  SqliteDb* db = db_.Get();
  if (db == nullptr) return false;
  SqliteStatement del(*db, "DELETE FROM sim_entries WHERE storage = ? AND idx = ?");
  del.Bind(1, static_cast<int64_t>(storage)).Bind(2, static_cast<int64_t>(index));
  return del.Run() && db->Changes() > 0;
}

}  // namespace orvane::device
