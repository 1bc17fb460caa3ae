// The simulated phone's contact object model, kept in the "Contacts
// Database" of the personal-data volume of the phone's platform version.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "device/sqlite_record_store.h"
#include "platform/contact_store.h"

namespace orvane::device {

class DeviceContactStore : public ContactStore {
 public:
  DeviceContactStore(SqliteRecordStore& records, const DeviceInfo& info)
      : records_(records), info_(info) {}

  std::unique_ptr<ContactSession> Logon() override;

  // What became of a contact's card.
  enum class CardOutcome {
    NotShown,  // the card could not be shown
    Closed,    // shown, and left without saving
    Saved,     // shown, and saved
  };
  // How the phone shows a contact's card (which is its editor too); the
  // default shows nothing and reports a card left unchanged for an
  // existing contact.
  using CardHandler = std::function<CardOutcome(const ContactItem& item)>;
  void SetCardHandler(CardHandler handler) { cardHandler_ = std::move(handler); }
  const CardHandler& cardHandler() const { return cardHandler_; }

  // Test switch: the object model cannot be started.
  void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

 private:
  SqliteRecordStore& records_;
  const DeviceInfo& info_;
  CardHandler cardHandler_;
  std::atomic<bool> unavailable_{false};
};

// The object identifier a restriction "[Oid] = <n>" asks for; nullopt for
// any other restriction.
std::optional<int32_t> ParseOidRestriction(std::u16string_view restriction);

}  // namespace orvane::device
