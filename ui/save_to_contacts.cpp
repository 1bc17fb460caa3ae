/*
 * Saves a number into a contact the user picks. It prefers the phone's own editor, reached through
 * the pimkit export, and falls back to the program's editor.
 */
#include "ui/save_to_contacts.h"

#include "base/log.h"
#include "resources/string_table.h"
#include "ui/contact_number_editor.h"

namespace orvane {
namespace {
constexpr uint32_t kSaveTextNewContact = 40498;
}  // namespace

bool SaveWithPimkit(const Platform& platform, int32_t oid, std::u16string_view number) {
  // A missing loader, library or export returns false, so the caller can fall back.
  if (!platform.libraries) return false;
  const std::unique_ptr<Library> library = platform.libraries->Load(kPimkitLibrary);
  if (!library) return false;
  const auto save = reinterpret_cast<SaveContactFunction>(library->Symbol(kSaveContactExport));
  if (!save) {
    LogDebug("orvane.ui", "pimkit.dll exports no SaveContact");
    return false;
  }
  // Copied because the export takes null-terminated pointers, which a string_view does not
  // promise.
  const std::u16string text(number);
  const std::u16string placeholder(LoadString(kSaveTextNewContact));
  save(0, oid, text.c_str(), placeholder.c_str());
  return true;  // the library is freed here
}

void SaveNumberToContacts(const ContactsViewContext& context, WindowHandle owner,
                          std::u16string_view number) {
  if (number.empty() || !context.settings) return;
  ContactsView picker(context, SaveToContactsPickerFlags(*context.settings));
  // Only OK (1) with at least one picked entry goes on; the first entry is used.
  if (picker.Run(owner) != 1 || picker.result().empty()) return;
  const PickedEntry chosen = picker.result().front();
  const Platform& platform = context.platform;
  // The library is tried only when the platform info is present and reports 5.0 or later; a false
  // from it falls through to the program's editor.
  if (platform.info && IsPlatform5OrLater(platform.info->Os()) &&
      SaveWithPimkit(platform, chosen.id, number)) {
    return;
  }
  ContactNumberEditor editor(platform, chosen.id, {std::u16string(number)});
  editor.Run(owner);
}

}  // namespace orvane
