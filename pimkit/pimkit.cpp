// Pimkit: saves a number into the phone's contacts and opens the contact
// in the phone's own contact editor, so that the user finishes the entry
// there. Loaded by name by the program for this one task and freed after.
//
// It finds the phone's object model (contact store, contact editor,
// clipboard) in the process that loaded it, and keeps no state between
// calls.
#include <dlfcn.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/phone_components.h"

namespace {

// The phone's 260-unit buffers: a longer number or name is cut.
constexpr size_t kMaxText = 259;

std::u16string TextOf(const char16_t* text) {
  std::u16string out;
  if (!text) return out;
  while (out.size() < kMaxText && text[out.size()] != 0) out.push_back(text[out.size()]);
  return out;
}

// "[Oid] = %ld"
std::u16string OidRestrictionOf(int32_t oid) {
  std::u16string digits;
  int64_t value = oid;
  const bool negative = value < 0;
  if (negative) value = -value;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return u"[Oid] = " + std::u16string(negative ? u"-" : u"") + digits;
}

const orvane::PhoneComponents* FindPhone() {
  const auto find = reinterpret_cast<orvane::PhoneComponentsFunction>(
      dlsym(RTLD_DEFAULT, orvane::kPhoneComponentsSymbol));
  return find ? find() : nullptr;
}

}  // namespace

// Saves the number: into the contact oid (the library writes nothing into
// it; the number is put on the clipboard for pasting), or, with oid 0, as
// the mobile number of a new contact whose last name is the placeholder.
// Either way the phone's contact editor opens on the contact; a new
// contact whose editing is not saved is deleted again. Always returns 1.
extern "C" __attribute__((visibility("default"))) int32_t SaveContact(uint32_t owner, int32_t oid,
                                                                      const char16_t* number,
                                                                      const char16_t* placeholder) {
  (void)owner;  // the phone's editor is owned by the phone
  const orvane::PhoneComponents* phone = FindPhone();
  if (!phone || !phone->contacts) return 1;
  std::unique_ptr<orvane::ContactSession> session = phone->contacts->Logon();
  if (!session) return 1;
  const std::u16string text = TextOf(number);
  std::optional<orvane::ContactItem> contact;
  bool created = false;
  if (oid != 0) {
    contact = session->Find(OidRestrictionOf(oid));
    if (!contact) return 1;
  } else {
    orvane::ContactItem item;
    item.lastName = TextOf(placeholder);
    item.number(orvane::ContactNumberField::Mobile) = text;
    if (!session->Save(item)) return 1;
    contact = std::move(item);
    created = true;
  }
  if (phone->clipboard) phone->clipboard->SetText(text);
  const bool saved = session->Edit(contact->oid);
  if (created && !saved) session->Delete(contact->oid);
  return 1;
}
