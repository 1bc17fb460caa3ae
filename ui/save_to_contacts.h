// Saving a call's number to the contacts (command 40505 of the call
// history): the user picks a contact, or the new-contact row, in the
// contact picker; on platform 5.0 and later the phone's contact editor
// opens through the library "pimkit.dll" (SaveContact), loaded for this
// and freed after; on older platforms, or without the library, the
// program's own contact editor opens.
#pragma once

#include <string_view>

#include "ui/contacts_view.h"

namespace orvane {

inline constexpr char16_t kPimkitLibrary[] = u"pimkit.dll";
inline constexpr char kSaveContactExport[] = "SaveContact";
// SaveContact(owner, oid, number, placeholder): always 1.
using SaveContactFunction = int32_t (*)(uint32_t owner, int32_t oid, const char16_t* number,
                                        const char16_t* placeholder);

void SaveNumberToContacts(const ContactsViewContext& context, WindowHandle owner,
                          std::u16string_view number);

// The library's way; false when the library or its export is missing.
bool SaveWithPimkit(const Platform& platform, int32_t oid, std::u16string_view number);

}  // namespace orvane
