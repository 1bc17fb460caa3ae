/*
 * Maps the platform version to the volume that holds personal data, names the contact number
 * fields, and builds the file-as name and the Oid find restriction. OpenContactsDatabase mounts
 * that volume first and only then opens the contacts database inside it, logging which of the two
 * steps failed.
 */
#include "platform/contact_store.h"

#include "base/log.h"
#include "base/text.h"

namespace orvane {

std::u16string_view PersonalDataVolume(OsVersion os) {
  return IsPlatform5OrLater(os) ? kPimVolume : kOlderPimVolume;
}

const char* ContactNumberFieldName(size_t field) {
  static constexpr const char* kNames[kContactNumberCount] = {
      "mobile",   "home",  "work", "home2", "work2",    "home-fax",
      "work-fax", "radio", "car",  "pager", "assistant"};
  // An index of kContactNumberCount or more gets an empty name instead of reading past the table.
  return field < kContactNumberCount ? kNames[field] : "";
}

std::u16string ComposeFileAs(std::u16string_view first, std::u16string_view last) {
  if (first.empty()) return std::u16string(last);
  if (last.empty()) return std::u16string(first);
  auto chinese = [](std::u16string_view text) {
    for (char16_t c : text) {
      if (c >= 0x4E00 && c <= 0x9FFF) return true;
    }
    return false;
  };
  // A code point from 0x4E00 to 0x9FFF in either name joins last and first with no space.
  // Otherwise first "Ann" and last "Lee" give "Ann Lee".
  if (chinese(first) || chinese(last)) return std::u16string(last) + std::u16string(first);
  return std::u16string(first) + u" " + std::u16string(last);
}

std::u16string OidRestriction(int32_t oid) {
  return Format(u"[Oid] = %ld", oid);
}

std::unique_ptr<RecordDatabase> OpenContactsDatabase(RecordStore& store, OsVersion os,
                                                     DatabaseNotificationTarget* target,
                                                     uint32_t parameter) {
  // OpenExisting means a missing volume is never created here; the result is null and no database
  // is opened.
  const auto volume = store.MountVolume(PersonalDataVolume(os), MountMode::OpenExisting);
  if (!volume) {
    LogDebug("orvane.contacts", "the personal-data volume cannot be mounted");
    return nullptr;
  }
  auto db = volume->OpenDatabase(kContactsDatabaseName, 0, target, parameter);
  if (!db) LogDebug("orvane.contacts", "the contacts database cannot be opened");
  return db;
}

}  // namespace orvane
