#include "app/contact_loading.h"

#include "base/log.h"

namespace orvane {

std::unique_ptr<ContactCache> LoadDeviceContacts(const Platform& platform,
                                                 const AppSettings& settings,
                                                 ContactLinker* linker) {
  auto cache = std::make_unique<ContactCache>(platform, settings.programFolder(), linker);
  cache->LoadContacts(true, true);
  return cache;
}

ContactDatabaseWatch::ContactDatabaseWatch(ContactCache& cache, const Platform& platform,
                                           Applied applied)
    : cache_(cache), applied_(std::move(applied)) {
  if (!platform.records || !platform.info) return;
  database_ = OpenContactsDatabase(*platform.records, platform.info->Os(), this,
                                   kContactsNotificationParameter);
  if (!database_) LogDebug("orvane.contacts", "the contacts database cannot be watched");
}

ContactDatabaseWatch::~ContactDatabaseWatch() {
  database_.reset();
}

void ContactDatabaseWatch::OnDatabaseNotification(const DatabaseNotification& notification) {
  if (notification.parameter != kContactsNotificationParameter) return;
  cache_.ApplyDatabaseChange(notification);
  if (applied_) applied_(notification);
}

}  // namespace orvane
