// The program's contact cache on a phone: loading it with the settings'
// program folder, and keeping it current from the contacts database's
// change notifications.
#pragma once

#include <functional>
#include <memory>

#include "app/app_settings.h"
#include "callerid/contact_cache.h"

namespace orvane {

// A contact cache loaded in full, SIM entries included; the linker, when
// given, links it at the end of the load.
std::unique_ptr<ContactCache> LoadDeviceContacts(const Platform& platform,
                                                 const AppSettings& settings,
                                                 ContactLinker* linker = nullptr);

// Watches the contacts database (notifications tagged 1978) and applies
// every change to the cache, whichever process made it; `applied` then runs,
// on the platform's notification thread.
class ContactDatabaseWatch : public DatabaseNotificationTarget {
 public:
  using Applied = std::function<void(const DatabaseNotification&)>;
  ContactDatabaseWatch(ContactCache& cache, const Platform& platform, Applied applied = {});
  ~ContactDatabaseWatch() override;

  // False when the contacts database could not be watched.
  bool watching() const { return database_ != nullptr; }
  void OnDatabaseNotification(const DatabaseNotification& notification) override;

 private:
  ContactCache& cache_;
  Applied applied_;
  std::unique_ptr<RecordDatabase> database_;
};

}  // namespace orvane
