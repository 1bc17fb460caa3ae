// The contacts view (dialog 122): the contact cache in a ContactListView
// with its KeypadBar, full screen, with "ОК" and the "Меню" of menu 133 on
// the soft keys. On the contacts tab it stays open beside the main window
// (Open) and gives contacts their caller photos and ring tones, dials,
// composes SMS, opens, edits and deletes contacts and SIM entries. Run
// modally it is the contact picker of the other screens: OK returns 1 and
// the chosen rows (result()), Cancel 2.
//
// Back takes the last search key back, and with no search closes the view.
// The list's rows hold no contact of the cache: each command fetches its
// contact again by identifier, under the cache's lock.
#pragma once

#include <QPixmap>
#include <map>
#include <memory>
#include <vector>

#include "callerid/area_database.h"
#include "callerid/contact_cache.h"
#include "firewall/phone_actions.h"
#include "firewall/rule_store.h"
#include "settings/app_settings.h"
#include "ui/contact_list_model.h"
#include "ui/phone_dialog.h"

namespace orvane {

class ContactListView;
class KeypadBar;

inline constexpr uint16_t kContactsViewDialog = 122;

struct ContactsViewContext {
  Platform platform;
  AppSettings* settings = nullptr;
  ContactCache* contacts = nullptr;
  RuleStore* rules = nullptr;
  const AreaDatabase* areas = nullptr;
};

// One row the user chose: the contact's identifier (0 for the new-contact
// row and for a row that is no contact), whether it is a contact, its name
// (empty for the new-contact row).
struct PickedEntry {
  int32_t id = 0;
  bool contact = false;
  std::u16string name;
  friend bool operator==(const PickedEntry&, const PickedEntry&) = default;
};

// The display flags of each use, with the photos as ShowPhoto says.
uint32_t ContactsTabFlags(const AppSettings& settings);
uint32_t ContactPickerFlags(const AppSettings& settings);
uint32_t SaveToContactsPickerFlags(const AppSettings& settings);
uint32_t GroupMembersPickerFlags(const AppSettings& settings);

class ContactsView : public PhoneDialog {
 public:
  // filter.excluded: contacts not listed (a group's members already).
  ContactsView(const ContactsViewContext& context, uint32_t displayFlags, ListFilter filter = {});
  ~ContactsView() override;

  const std::vector<PickedEntry>& result() const { return result_; }
  // Whether a ring tone changed: the rule store needs saving.
  bool ruleStoreChanged() const { return ruleStoreChanged_; }
  // A command of the menu, on the selected row.
  void Command(uint32_t command);
  // Fills the list again from the cache (after the contacts changed),
  // keeping the selected contact selected.
  void Refill();

  ContactListView* list() const { return list_; }
  KeypadBar* keypad() const { return keypad_; }
  const ContactListModel& model() const { return *model_; }

 protected:
  void Load() override;
  WindowHandle MakeMenuBar() override;
  void Shown() override;
  bool OnMessage(const Message& message, int64_t* result) override;
  void Ok() override;

 private:
  void Fill();
  void Choose(int row);
  void ShowContextMenu(int row, QPoint at);
  void ApplyMenuState(MenuHandle menu, ContactListModel::Entry* entry);
  void FillCategories(MenuHandle menu);
  // The photo shown for an entry; loaded once while photos are shown.
  QPixmap Photo(const ContactListModel::Entry& entry);
  QPixmap LoadPhoto(const ContactListModel::Entry& entry);
  void ForgetPhoto(const ContactListModel::Entry& entry);
  void SelectContact(int32_t id);
  void Close(int64_t result);

  void OpenChooser(ContactListModel::Entry& entry);
  void SetPhoto(ContactListModel::Entry& entry);
  void RemovePhoto(ContactListModel::Entry& entry);
  void AssignRing(ContactListModel::Entry& entry);
  void RemoveRing(ContactListModel::Entry& entry);
  void PlayRing(const ContactListModel::Entry& entry);
  void ComposeSms(const ContactListModel::Entry& entry);
  void OpenContact(ContactListModel::Entry& entry);
  void DeleteContact(const ContactListModel::Entry& entry);
  void TogglePhotos();

  ContactsViewContext context_;
  std::unique_ptr<ContactListModel> model_;
  ListFilter filter_;
  PhoneActions actions_;
  ContactListView* list_ = nullptr;
  KeypadBar* keypad_ = nullptr;
  MenuHandle popup_ = 0;
  std::vector<PickedEntry> result_;
  bool ruleStoreChanged_ = false;
  std::map<const ContactListModel::Entry*, QPixmap> photos_;
};

}  // namespace orvane
