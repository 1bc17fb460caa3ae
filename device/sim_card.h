// The simulated phone's SIM card: its phone book (storage 0x10, indexes 1 to
// 250) kept in a SQLite file of the device, shared by every process. Every
// write appends to the file's change log, which the device's change watcher
// hands to the sessions opened with a notification target.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "device/record_change_watcher.h"
#include "device/sqlite_db.h"
#include "platform/sim_phone_book.h"

namespace orvane::device {

inline constexpr SimIndexRange kSimPhoneBookRange{1, 250};

class SimCard : public SimPhoneBook {
 public:
  // The phone book is kept in the store file (opened on first use); watcher
  // (may be null: no notifications) delivers the changes.
  SimCard(const std::filesystem::path& file, RecordChangeWatcher* watcher);

  std::unique_ptr<SimSession> Open(SimNotificationTarget* target = nullptr) override;

  // The first empty index of the phone book, or 0 when it is full.
  int FreeIndex();

  // Test switch: the SIM interface cannot be initialised.
  void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

  // Used by its sessions.
  std::optional<SimEntry> ReadEntry(uint32_t storage, int index);
  bool WriteEntry(uint32_t storage, int index, const SimEntry& entry);
  bool DeleteEntry(uint32_t storage, int index);

 private:
  // Runs a write of one entry with its change-log row in one transaction.
  bool Change(SqliteDb& db, uint32_t storage, int index, RecordChange change,
              SqliteStatement& write);

  std::mutex mutex_;
  LazySqliteDb db_;
  std::unique_ptr<SqliteStatement> readEntry_;  // on db_, under mutex_
  std::filesystem::path file_;
  RecordChangeWatcher* watcher_;
  std::atomic<bool> unavailable_{false};
};

}  // namespace orvane::device
