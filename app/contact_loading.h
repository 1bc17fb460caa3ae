// The program's contact cache on a phone: loading it with the settings'
// program folder, and keeping it current from the change notifications of
// the contacts database and the SIM.
#pragma once

#include <functional>
#include <memory>

#include "callerid/contact_cache.h"
#include "settings/app_settings.h"

namespace orvane {

// A contact cache loaded in full, SIM entries included; the linker, when
// given, links it at the end of the load.
std::unique_ptr<ContactCache> LoadDeviceContacts(const Platform& platform,
                                                 const AppSettings& settings,
                                                 ContactLinker* linker = nullptr);

// Watches the contacts database (notifications tagged 1978) and the SIM and
// applies every change to the cache, whichever process made it: a record
// created, changed or deleted; all contacts read again when notifications
// were lost; the SIM entries read again when the SIM announces a change.
// `applied` then runs, on the platform's notification thread.
class ContactDatabaseWatch : public DatabaseNotificationTarget, public SimNotificationTarget {
 public:
  using Applied = std::function<void(const DatabaseNotification&)>;
  ContactDatabaseWatch(ContactCache& cache, const Platform& platform, Applied applied = {});
  ~ContactDatabaseWatch() override;

  // False when the contacts database could not be watched.
  bool watching() const { return database_ != nullptr; }
  bool watchingSim() const { return sim_ != nullptr; }
  void OnDatabaseNotification(const DatabaseNotification& notification) override;
  void OnNotificationsLost(uint32_t parameter) override;
  void OnSimNotification(const SimNotification& notification) override;

 private:
  ContactCache& cache_;
  Applied applied_;
  std::unique_ptr<RecordDatabase> database_;
  std::unique_ptr<SimSession> sim_;
};

// The program's contacts: the watch is in place before the contacts are
// read, so that nothing written meanwhile is missed.
struct WatchedContacts {
  std::unique_ptr<ContactCache> cache;
  std::unique_ptr<ContactDatabaseWatch> watch;
};
WatchedContacts LoadWatchedDeviceContacts(const Platform& platform, const AppSettings& settings,
                                          ContactDatabaseWatch::Applied applied = {},
                                          ContactLinker* linker = nullptr);

}  // namespace orvane
