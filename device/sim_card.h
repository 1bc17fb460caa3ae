// The simulated phone's SIM card: its phone book (storage 0x10, indexes 1 to
// 250) kept in a SQLite file of the device, shared by every process.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "device/sqlite_db.h"
#include "platform/sim_phone_book.h"

namespace orvane::device {

inline constexpr SimIndexRange kSimPhoneBookRange{1, 250};

class SimCard : public SimPhoneBook {
 public:
  // The phone book is kept in the store file (opened on first use).
  explicit SimCard(const std::filesystem::path& file);

  std::unique_ptr<SimSession> Open() override;

  // The first empty index of the phone book, or 0 when it is full.
  int FreeIndex();

  // Test switch: the SIM interface cannot be initialised.
  void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

  // Used by its sessions.
  std::optional<SimEntry> ReadEntry(uint32_t storage, int index);
  bool WriteEntry(uint32_t storage, int index, const SimEntry& entry);
  bool DeleteEntry(uint32_t storage, int index);

 private:
  std::mutex mutex_;
  LazySqliteDb db_;
  std::atomic<bool> unavailable_{false};
};

}  // namespace orvane::device
