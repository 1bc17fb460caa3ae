// The SIM card's phone book, reached through the cellular library's SIM
// interface: numbered entries, each a number with a text, in storages of the
// SIM (0x10 is the phone book).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The storage of the SIM phone book proper.
inline constexpr uint32_t kSimPhoneBookStorage = 0x10;
// The longest number and text an entry holds.
inline constexpr size_t kSimEntryMaxUnits = 256;

struct SimEntry {
  std::u16string number;
  std::u16string text;
};

struct SimIndexRange {
  int low = 0;
  int high = 0;
};

// An initialised SIM interface; destroying it deinitialises.
class SimSession {
 public:
  virtual ~SimSession() = default;
  // The lowest and highest index of a storage; nullopt for a storage the SIM
  // does not have.
  virtual std::optional<SimIndexRange> IndexRange(uint32_t storage) = 0;
  // The entry at an index; nullopt when the index is empty or out of range.
  virtual std::optional<SimEntry> Read(uint32_t storage, int index) = 0;
  // Writes (or replaces) the entry at an index within the range. Number and
  // text longer than kSimEntryMaxUnits are refused.
  virtual bool Write(uint32_t storage, int index, const SimEntry& entry) = 0;
  // Empties an index; false when it held no entry.
  virtual bool Delete(uint32_t storage, int index) = 0;
};

// A change of the SIM's entries, as the SIM interface announces it: an
// entry stored (written or replaced) or deleted at an index of a storage.
// Index 0 stands for changes the phone cannot name one by one: read the
// storage again.
struct SimNotification {
  enum class Change { Stored, Deleted };
  Change change = Change::Stored;
  uint32_t storage = kSimPhoneBookStorage;
  int index = 0;
};

class SimNotificationTarget {
 public:
  virtual ~SimNotificationTarget() = default;
  virtual void OnSimNotification(const SimNotification& notification) = 0;
};

class SimPhoneBook {
 public:
  virtual ~SimPhoneBook() = default;
  // Initialises the SIM interface; null when there is no usable SIM. With a
  // target, every change of the SIM's entries made from then on, by any
  // program of the phone (this one included), reaches it on a thread of the
  // platform until the session is destroyed.
  virtual std::unique_ptr<SimSession> Open(SimNotificationTarget* target = nullptr) = 0;
};

}  // namespace orvane
