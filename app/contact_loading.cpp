/*
 * Builds contact caches rooted in the settings' program folder and feeds contacts-database and SIM
 * notifications into them. ContactDatabaseWatch registers itself as the notification target of
 * both sessions and filters what arrives by parameter or storage. For each accepted notification
 * it updates the cache first and only then calls the optional Applied callback. The watch holds a
 * plain reference to the cache, so the cache must outlive it; WatchedContacts declares cache
 * before watch, so the watch is destroyed first.
 */
#include "app/contact_loading.h"

#include "base/log.h"

namespace orvane {

std::unique_ptr<ContactCache> LoadDeviceContacts(const Platform& platform,
                                                 const AppSettings& settings,
                                                 ContactLinker* linker) {
  // This cache gets no watch, so changes made after this load are not applied to it.
  auto cache = std::make_unique<ContactCache>(platform, settings.programFolder(), linker);
  cache->LoadContacts(true, true);
  return cache;
}

ContactDatabaseWatch::ContactDatabaseWatch(ContactCache& cache, const Platform& platform,
                                           Applied applied)
    : cache_(cache), applied_(std::move(applied)) {
  // Both the records service and the OS info are needed; without either, database_ stays null and
  // watching() reports false.
  if (platform.records && platform.info) {
    database_ = OpenContactsDatabase(*platform.records, platform.info->Os(), this,
                                     kContactsNotificationParameter);
  }
  if (!database_) LogDebug("orvane.contacts", "the contacts database cannot be watched");
  if (platform.sim) sim_ = platform.sim->Open(this);
  if (!sim_) LogDebug("orvane.contacts", "the SIM cannot be watched");
}

ContactDatabaseWatch::~ContactDatabaseWatch() {
  sim_.reset();
  database_.reset();
}

void ContactDatabaseWatch::OnDatabaseNotification(const DatabaseNotification& notification) {
  // Notifications with any other parameter reach neither the cache nor applied_.
  if (notification.parameter != kContactsNotificationParameter) return;
  cache_.ApplyDatabaseChange(notification);
  if (applied_) applied_(notification);
}

void ContactDatabaseWatch::OnNotificationsLost(uint32_t parameter) {
  if (parameter != kContactsNotificationParameter) return;
  LogDebug("orvane.contacts", "contact changes were lost: reading the contacts again");
  // Both flags are false here, unlike the (true, true) of the initial loads.
  cache_.LoadContacts(false, false);  // the SIM entries stay
  // One synthetic Changed notification, with 0 in its second field, stands for the whole reload.
  if (applied_) applied_(DatabaseNotification{RecordChange::Changed, 0, parameter});
}

void ContactDatabaseWatch::OnSimNotification(const SimNotification& notification) {
  if (notification.storage != kSimPhoneBookStorage) return;
  cache_.RefreshSimEntries();
  // Parameter 0 lets applied_ tell a SIM refresh from contacts-database notifications, which carry
  // kContactsNotificationParameter.
  if (applied_) applied_(DatabaseNotification{RecordChange::Changed, 0, 0});
}

WatchedContacts LoadWatchedDeviceContacts(const Platform& platform, const AppSettings& settings,
                                          ContactDatabaseWatch::Applied applied,
                                          ContactLinker* linker) {
  WatchedContacts out;
  out.cache = std::make_unique<ContactCache>(platform, settings.programFolder(), linker);
  out.watch = std::make_unique<ContactDatabaseWatch>(*out.cache, platform, std::move(applied));
  out.cache->LoadContacts(true, true);
  return out;
}

}  // namespace orvane
