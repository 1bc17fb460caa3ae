/*
 * Shows the contacts (optionally with SIM entries) in a ContactListView above a keypad bar,
 * filtered by category, both for browsing and for picking entries. The ContactListModel owns the
 * rows; the view's listener sends chosen rows to the number chooser, held rows to a context menu,
 * search changes to the keypad, and photo requests to photos_, a cache keyed by entry address that
 * is emptied whenever rows are rebuilt or photos toggled. Commands from the soft-key menu and the
 * context menu all go through Command, which handles list-wide commands first, then commands
 * needing a selected row, then those needing a real contact. OK fills result_ and ends with 1,
 * Cancel ends with 2, both after stopping the model's indexing.
 */
#include "ui/contacts_view.h"

#include <QImage>

#include "base/log.h"
#include "base/text.h"
#include "callerid/contact_photos.h"
#include "resources/string_table.h"
#include "ui/contact_list_view.h"
#include "ui/dialog_surface.h"
#include "ui/file_browser.h"
#include "ui/keypad_bar.h"
#include "ui/number_chooser.h"
#include "ui/number_dialogs.h"
#include "ui/qt_text.h"
#include "ui/screen_menus.h"

namespace orvane {
namespace {

constexpr uint32_t kContactsTitle = 42300;
constexpr uint32_t kContactsPictureExtensions = 40382;
constexpr uint32_t kContactsSoundExtensions = 40356;
// The template has no controls; the list and keypad are added in the constructor.
constexpr DialogTemplate kContactsTemplate{kContactsViewDialog, kContactsTitle, {}};
// The photo files of a contact, in the order they are looked for.
constexpr const char16_t* kContactsPhotoExtensions[] = {u".jpg", u".png", u".gif", u".bmp"};
// Photo files are read up to 16 MiB (16 << 20 bytes).
constexpr uint64_t kContactsMaxPhotoBytes = 16u << 20;
// The longest the categories' sub-menu is emptied.
constexpr size_t kContactsMaxCategoryItems = 200;
// Photos are kept at most this big (device pixels), whatever the file.
constexpr int kContactsPhotoSide = 64;

// Each of the flag functions below passes through here, so kListPhotos follows the ShowPhoto
// setting.
uint32_t WithPhotos(uint32_t flags, const AppSettings& settings) {
  return settings.ShowPhoto ? flags | kListPhotos : flags;
}

// Copies the bitmap row by row as 32-bit ARGB, so pixels must hold at least width * height values;
// a zero or negative size gives a null image and thus an empty pixmap.
QImage ImageOf(const Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return {};
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width, bitmap.width,
                reinterpret_cast<uint32_t*>(image.scanLine(y)));
  }
  return image;
}

// The part of a SIM entry's name after its first "#" (the phone keeps a
// tag before it), or the whole name.
std::u16string SimEntryName(std::u16string_view name) {
  // Only the first '#' splits: "a#b#c" gives "b#c", a name with no '#' is returned whole.
  const size_t hash = name.find(u'#');
  return std::u16string(hash == std::u16string_view::npos ? name : name.substr(hash + 1));
}

std::u16string CutAtLineBreak(std::u16string path) {
  // The path is cut at the first carriage return: "x.jpg\r\n" becomes "x.jpg".
  if (const size_t cr = path.find(u'\r'); cr != std::u16string::npos) path.resize(cr);
  return path;
}

// The sub-menu of a menu that holds the command.
MenuHandle SubmenuWith(const ShellUi& shell, MenuHandle menu, uint32_t command) {
  // Searches depth first, checking a sub-menu's own items before descending into it, and returns
  // the sub-menu that directly holds the command, or 0 if none does.
  for (const MenuItem& item : shell.MenuItems(menu)) {
    if (!item.submenu) continue;
    for (const MenuItem& inner : shell.MenuItems(item.submenu)) {
      if (inner.command == command) return item.submenu;
    }
    if (MenuHandle deeper = SubmenuWith(shell, item.submenu, command)) return deeper;
  }
  return 0;
}

}  // namespace

// The tab and the plain picker share grouped rows; the save picker adds the new-contact row, and
// the group-members picker uses check boxes instead of grouping.
uint32_t ContactsTabFlags(const AppSettings& settings) {
  return WithPhotos(kListGroupedContacts, settings);
}
uint32_t ContactPickerFlags(const AppSettings& settings) {
  return WithPhotos(kListGroupedContacts, settings);
}
uint32_t SaveToContactsPickerFlags(const AppSettings& settings) {
  return WithPhotos(kListGroupedContacts | kListNewContactRow, settings);
}
uint32_t GroupMembersPickerFlags(const AppSettings& settings) {
  return WithPhotos(kListCheckBoxes, settings);
}

// The model takes the search mode and SIM switch from the settings here; later search-mode changes
// come back through the mode listener below.
ContactsView::ContactsView(const ContactsViewContext& context, uint32_t displayFlags,
                           ListFilter filter)
    : PhoneDialog(context.platform, kContactsTemplate),
      context_(context),
      model_(std::make_unique<ContactListModel>(
          context.platform.files, context.settings->programFolder(), displayFlags,
          context.settings->FirstLetter == 0, context.settings->ShowSIM != 0)),
      filter_(std::move(filter)),
      actions_(context.platform, context.settings->IPNumber) {
  surface()->SetColumnShown(false);
  list_ = new ContactListView(*model_, scale(), surface());
  keypad_ = new KeypadBar(scale(), surface());
  keypad_->SetFirstLetter(context_.settings->FirstLetter != 0);
  surface()->AddBelow(list_, 1);
  surface()->AddBelow(keypad_, 0);
  // After a keypad key the focus returns to the list, so arrows and Enter act on the rows again.
  keypad_->keyPressed = [this](char16_t key) {
    list_->KeypadKey(key);
    list_->setFocus(Qt::OtherFocusReason);
  };
  // The model reports search-mode changes; they are stored in FirstLetter (1 for first letter) and
  // mirrored on the keypad.
  model_->SetModeListener([this](bool firstLetter) {
    context_.settings->FirstLetter = firstLetter ? 1 : 0;
    keypad_->SetFirstLetter(firstLetter);
  });
  ContactListView::Listener listener;
  listener.chosen = [this](int row) { Choose(row); };
  listener.menu = [this](int row, QPoint at) { ShowContextMenu(row, at); };
  listener.searchChanged = [this] { keypad_->SetText(model_->searchText()); };
  // The requested side is ignored; Photo scales to kContactsPhotoSide times the scale.
  listener.photo = [this](const ContactListModel::Entry& entry, int) { return Photo(entry); };
  list_->SetListener(std::move(listener));
}

// Indexing is stopped before the model is destroyed with this view.
ContactsView::~ContactsView() {
  model_->StopIndexing();
  if (popup_ && platform().shellUi) platform().shellUi->DestroyMenu(popup_);
}

void ContactsView::Load() {
  Fill();
}

void ContactsView::Fill() {
  // photos_ is keyed by entry address, so it is emptied before the model rebuilds its rows.
  photos_.clear();
  model_->Fill(*context_.contacts, {}, filter_);
  list_->RowsChanged();
  keypad_->SetText(model_->searchText());
}

void ContactsView::Refill() {
  // The selection is kept by contact id, not by row index, since refilling can move rows; without
  // a selection nothing is reselected.
  const ContactListModel::Entry* selected = list_->SelectedEntry();
  const int32_t id = selected ? selected->contactId : 0;
  Fill();
  if (id != 0) SelectContact(id);
}

void ContactsView::SelectContact(int32_t id) {
  const auto& rows = model_->rows();
  // Every matching row is selected in turn, so if a contact appears in several rows the last one
  // stays selected.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->contact && rows[i]->contactId == id) list_->SelectRow(static_cast<int>(i));
  }
}

WindowHandle ContactsView::MakeMenuBar() {
  ShellUi& shell = *platform().shellUi;
  popup_ = BuildContactsMenu(shell, model_->displayFlags() & kListCheckBoxes, true);
  const WindowHandle bar =
      shell.CreateMenuBar(window(), SoftKey{ScreenMenuText(kCmdViewOk), kCmdViewOk},
                          SoftKey{ScreenMenuText(kMenuTextMenu), 0, popup_});
  // Back reaches the view: it takes search keys back before it closes.
  shell.OverrideMenuBarKey(bar, wm::kVkBack, true);
  return bar;
}

void ContactsView::Shown() {
  list_->setFocus(Qt::OtherFocusReason);
}

bool ContactsView::OnMessage(const Message& message, int64_t* result) {
  *result = 0;
  switch (message.message) {
    case wm::kHotKey:
      // Only Back's release acts: with search text it removes the last search key, with an empty
      // search it closes as Cancel. Both press and release are consumed.
      if (message.wParam == wm::kVkBack &&
          (wm::LowWord(static_cast<uint64_t>(message.lParam)) & wm::kHotKeyReleased)) {
        if (!model_->searchText().empty()) {
          list_->KeypadKey(kKeyBackspace);
        } else {
          Command(kCmdViewCancel);
        }
      }
      return true;
    case wm::kInitMenuPopup:
      ApplyMenuState(static_cast<MenuHandle>(message.wParam), list_->SelectedEntry());
      return true;
    case wm::kCommand:
      Command(wm::LowWord(message.wParam));
      return true;
    case wm::kActivate:
      // The list is refocused on activation, but the message still goes on to default handling.
      if (wm::LowWord(message.wParam) != 0) list_->setFocus(Qt::OtherFocusReason);
      return false;
    default:
      return false;
  }
}

void ContactsView::Ok() {
  Command(kCmdViewOk);
}

// Every close path stops indexing first.
void ContactsView::Close(int64_t result) {
  model_->StopIndexing();
  End(result);
}

void ContactsView::Choose(int row) {
  const auto& rows = model_->rows();
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  ContactListModel::Entry& entry = *rows[static_cast<size_t>(row)];
  // The new-contact row acts as OK, giving a result with an empty name.
  if (entry.newContactRow) {
    Command(kCmdViewOk);
    return;
  }
  OpenChooser(entry);
}

void ContactsView::Command(uint32_t command) {
  ContactListModel::Entry* entry = list_->SelectedEntry();
  const bool isContact = entry && entry->contact;
  if (command >= kCmdAllCategories && command <= kCmdLastCategory) {
    // The filter stores the command's offset from kCmdFirstCategory: kCmdFirstCategory + 2 selects
    // category 2.
    filter_.category = static_cast<int>(command) - static_cast<int>(kCmdFirstCategory);
    Fill();
    return;
  }
  switch (command) {
    case kCmdViewOk:
      result_.clear();
      // With check boxes every checked entry is returned regardless of the selection; otherwise
      // only the selected one. With no selection the result is empty but the view still ends with
      // 1.
      if (model_->displayFlags() & kListCheckBoxes) {
        for (const ContactListModel::Entry* e : model_->CheckedEntries()) {
          result_.push_back({e->contactId, e->contact != nullptr, e->name});
        }
      } else if (entry) {
        result_.push_back({entry->contactId, entry->contact != nullptr,
                           entry->newContactRow ? std::u16string() : entry->name});
      }
      Close(1);
      return;
    case kCmdViewCancel:
      Close(2);
      return;
    case kCmdRefresh:
      // Indexing is stopped before the cache reloads, then Refill restores the selection.
      model_->StopIndexing();
      context_.contacts->LoadContacts(false, false);
      Refill();
      return;
    case kCmdShowPhotos:
      TogglePhotos();
      return;
    case kCmdShowSim:
      model_->SetShowSim(!model_->showSim());
      list_->RowsChanged();
      return;
    case kCmdSearchMode:
      model_->ToggleSearchMode();
      list_->RowsChanged();
      // The keypad text is emptied along with the mode change.
      keypad_->SetText({});
      return;
    case kCmdCheckAll:
    case kCmdUncheckAll:
      model_->SetAllChecked(command == kCmdCheckAll);
      // Checking changes no rows, so a redraw is enough.
      list_->Redraw();
      return;
    default:
      break;
  }
  // From here a selected real row is needed; dialling, SMS and photos also work for entries that
  // are not contacts, the later commands only for contacts.
  if (!entry || entry->newContactRow) return;
  switch (command) {
    case kCmdDial:
      OpenChooser(*entry);
      return;
    case kCmdComposeSms:
      ComposeSms(*entry);
      return;
    case kCmdSetPhoto:
      SetPhoto(*entry);
      return;
    case kCmdRemovePhoto:
      RemovePhoto(*entry);
      return;
    default:
      break;
  }
  if (!isContact) return;
  switch (command) {
    case kCmdAssignRing:
      AssignRing(*entry);
      return;
    case kCmdRemoveRing:
      RemoveRing(*entry);
      return;
    case kCmdPlayRing:
      PlayRing(*entry);
      return;
    case kCmdOpenContact:
      OpenContact(*entry);
      return;
    case kCmdDeleteContact:
      DeleteContact(*entry);
      return;
    default:
      LogDebug("orvane.ui", "contacts view: command " + std::to_string(command) + " unknown");
      return;
  }
}

// --- Menus

void ContactsView::ApplyMenuState(MenuHandle menu, ContactListModel::Entry* entry) {
  // Serves both the soft-key popup and the context menu. Because of the && order, Photo is called
  // only for a given entry, and it returns empty while photos are off, so Remove Photo is then
  // disabled.
  ShellUi& shell = *platform().shellUi;
  const bool given = entry && !entry->newContactRow;
  const bool contact = given && entry->contact;
  shell.CheckMenuItem(menu, kCmdShowPhotos, context_.settings->ShowPhoto != 0);
  shell.CheckMenuItem(menu, kCmdSearchMode, context_.settings->FirstLetter == 0);
  shell.CheckMenuItem(menu, kCmdShowSim, model_->showSim());
  shell.EnableMenuItem(menu, kCmdSetPhoto, given);
  shell.EnableMenuItem(menu, kCmdAssignRing, given);
  shell.EnableMenuItem(menu, kCmdRemovePhoto, given && !Photo(*entry).isNull());
  shell.EnableMenuItem(menu, kCmdRemoveRing, contact && entry->hasRing);
  shell.EnableMenuItem(menu, kCmdPlayRing, contact && entry->hasRing);
  shell.EnableMenuItem(menu, kCmdDial, given);
  shell.EnableMenuItem(menu, kCmdComposeSms, given);
  FillCategories(menu);
}

void ContactsView::FillCategories(MenuHandle menu) {
  ShellUi& shell = *platform().shellUi;
  const MenuHandle categories = SubmenuWith(shell, menu, kCmdAllCategories);
  if (!categories) return;
  // The first item (all categories) stays; the rest is removed, at most kContactsMaxCategoryItems
  // times.
  for (size_t removed = 0;
       shell.MenuItems(categories).size() > 1 && removed < kContactsMaxCategoryItems; ++removed) {
    shell.RemoveMenuItem(categories, 1);
  }
  const std::vector<std::u16string> names = context_.contacts->Categories();
  // Names go after the first item with consecutive commands; names beyond kCmdLastCategory are
  // dropped.
  for (size_t i = 0; i < names.size() && kCmdFirstCategory + i <= kCmdLastCategory; ++i) {
    shell.InsertMenuItem(categories, i + 1,
                         MenuItem{kCmdFirstCategory + static_cast<uint32_t>(i), names[i]});
  }
  // A negative category means no filter, so All Categories is the checked item; every other item
  // is unchecked.
  const uint32_t current = filter_.category < 0
                               ? kCmdAllCategories
                               : kCmdFirstCategory + static_cast<uint32_t>(filter_.category);
  for (const MenuItem& item : shell.MenuItems(categories)) {
    shell.CheckMenuItem(categories, item.command, item.command == current);
  }
}

void ContactsView::ShowContextMenu(int row, QPoint at) {
  const auto& rows = model_->rows();
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  ShellUi& shell = *platform().shellUi;
  // A fresh menu is built per hold and its state is set for the held row; its commands reach
  // Command through kCommand and act on the selected entry.
  const MenuHandle menu = BuildContactsMenu(shell, model_->displayFlags() & kListCheckBoxes, false);
  ApplyMenuState(menu, rows[static_cast<size_t>(row)]);
  const Rect window = platform().windows->WindowRect(this->window());
  // The point moves from viewport coordinates to the surface, then to the screen through the
  // window's rectangle.
  const QPoint inWindow = list_->viewport()->mapTo(surface(), at);
  // The menu's state is set here; its own kInitMenuPopup finds the row selected.
  shell.TrackPopupMenu(menu, 0, {window.left + inWindow.x(), window.top + inWindow.y()},
                       this->window());
  shell.DestroyMenu(menu);
}

// --- Photos

QPixmap ContactsView::Photo(const ContactListModel::Entry& entry) {
  // Results are cached even when empty, so a missing photo is not looked for again until the cache
  // is cleared.
  if (!(model_->displayFlags() & kListPhotos) || entry.newContactRow) return {};
  const auto it = photos_.find(&entry);
  if (it != photos_.end()) return it->second;
  QPixmap photo = LoadPhoto(entry);
  photos_[&entry] = photo;
  return photo;
}

QPixmap ContactsView::LoadPhoto(const ContactListModel::Entry& entry) {
  FileSystem& files = *platform().files;
  // The photo folder is tried first, one extension at a time in kContactsPhotoExtensions order; an
  // unreadable or undecodable file moves on to the next extension. Images keep their aspect ratio
  // within kContactsPhotoSide times the scale, so 128 pixels at scale 2.
  if (const auto base = ContactPhotoBase(context_.settings->PhotoFolder(), entry.name)) {
    for (const char16_t* extension : kContactsPhotoExtensions) {
      const std::u16string path = *base + extension;
      if (!files.FileExists(path)) continue;
      const auto bytes = ReadWholeFile(files, path, kContactsMaxPhotoBytes);
      QImage image;
      if (bytes && image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) {
        const int side = kContactsPhotoSide * scale();
        return QPixmap::fromImage(
            image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      }
    }
  }
  // Only contacts flagged as having a picture fall back to the store's picture; its id is read
  // under the cache lock, and the picture is loaded after the lock is released.
  if (!entry.contact || !(entry.contactFlags & kContactHasPicture)) return {};
  int32_t pictureId = 0;
  {
    std::lock_guard lock(context_.contacts->Lock());
    const Contact* contact = context_.contacts->FindContactById(entry.contactId);
    if (!contact) return {};
    pictureId = contact->pictureId;
  }
  const int side = kContactsPhotoSide * scale();
  const auto picture = context_.contacts->LoadContactPicture(pictureId, side, side);
  return picture ? QPixmap::fromImage(ImageOf(*picture)) : QPixmap();
}

void ContactsView::ForgetPhoto(const ContactListModel::Entry& entry) {
  photos_.erase(&entry);
}

void ContactsView::SetPhoto(ContactListModel::Entry& entry) {
  std::u16string chosen;
  // Anything but 1 from the browser leaves the photo as it was.
  if (BrowseForFile(platform(), window(), LoadString(kContactsPictureExtensions), &chosen) != 1)
    return;
  chosen = CutAtLineBreak(std::move(chosen));
  if (!SetContactPhoto(*platform().files, context_.settings->PhotoFolder(), entry.name, chosen)) {
    LogDebug("orvane.ui", "the photo was not set: " + ToUtf8(chosen));
    return;
  }
  ForgetPhoto(entry);
  list_->Redraw();
}

void ContactsView::RemovePhoto(ContactListModel::Entry& entry) {
  // The cached photo is dropped and the row redrawn whatever RemoveContactPhoto reports.
  RemoveContactPhoto(*platform().files, context_.settings->PhotoFolder(), entry.name);
  ForgetPhoto(entry);
  list_->Redraw();
}

void ContactsView::TogglePhotos() {
  AppSettings& settings = *context_.settings;
  // The setting is flipped and saved, the cache emptied, and the previously selected row
  // reselected after the row height changes.
  settings.ShowPhoto = settings.ShowPhoto ? 0 : 1;
  settings.Save();
  model_->SetDisplayFlag(kListPhotos, settings.ShowPhoto != 0);
  photos_.clear();
  const int row = list_->SelectedRow();
  list_->SetRowHeight(model_->rowHeight());
  if (row >= 0) list_->SelectRow(row);
}

// --- Ring tones

void ContactsView::AssignRing(ContactListModel::Entry& entry) {
  std::u16string chosen;
  if (BrowseForFile(platform(), window(), LoadString(kContactsSoundExtensions), &chosen) != 1)
    return;
  chosen = CutAtLineBreak(std::move(chosen));
  RuleStore& rules = *context_.rules;
  {
    // The contact is looked up and changed under the rule store's edit lock.
    RuleStore::EditLock lock(rules);
    Contact* contact = context_.contacts->FindContactById(entry.contactId);
    if (!contact) return;
    // An earlier ring tone of the contact is replaced, never kept beside.
    rules.RemoveContactRing(*contact);
    rules.SetContactRing(*contact, chosen);
    // hasRing follows the contact after the change, so it stays false if no ring was attached;
    // ruleStoreChanged_ is set either way.
    entry.hasRing = contact->ring != nullptr;
  }
  ruleStoreChanged_ = true;
  list_->Redraw();
}

void ContactsView::RemoveRing(ContactListModel::Entry& entry) {
  RuleStore& rules = *context_.rules;
  {
    RuleStore::EditLock lock(rules);
    Contact* contact = context_.contacts->FindContactById(entry.contactId);
    if (!contact) return;
    rules.RemoveContactRing(*contact);
  }
  entry.hasRing = false;
  ruleStoreChanged_ = true;
  list_->Redraw();
}

void ContactsView::PlayRing(const ContactListModel::Entry& entry) {
  std::u16string sound;
  {
    // The sound path is copied under the lock and played after it is released; without a shell
    // nothing plays.
    std::lock_guard lock(context_.contacts->Lock());
    const Contact* contact = context_.contacts->FindContactById(entry.contactId);
    if (!contact || !contact->ring) return;
    sound = contact->ring->sound;
  }
  // The phone's player for the file's kind plays it.
  if (platform().shellUi && !platform().shellUi->Execute(sound, u"")) {
    LogDebug("orvane.ui", "the ring tone cannot be played: " + ToUtf8(sound));
  }
}

// --- Dialling, SMS, the contact itself

void ContactsView::OpenChooser(ContactListModel::Entry& entry) {
  std::vector<ChooserRow> rows;
  std::u16string name = entry.name;
  // A contact's numbers and name come from the cache under its lock, and a contact gone from the
  // cache opens nothing; other entries use their own number and name.
  if (entry.contact) {
    std::lock_guard lock(context_.contacts->Lock());
    const Contact* contact = context_.contacts->FindContactById(entry.contactId);
    if (!contact) return;
    rows = ChooserRows(*contact, context_.areas);
    name = contact->name;
  } else {
    rows = ChooserRows(entry.number, context_.areas);
  }
  NumberChooser chooser(platform(), name, Photo(entry), std::move(rows),
                        context_.settings->IPNumber);
  // The chooser runs until closed, then focus returns to the list.
  chooser.Run(window());
  list_->setFocus(Qt::OtherFocusReason);
}

void ContactsView::ComposeSms(const ContactListModel::Entry& entry) {
  // Entries that are not contacts use their own number and name.
  if (!entry.contact) {
    actions_.ComposeSms(entry.number, entry.name);
    return;
  }
  std::u16string number;
  std::u16string name;
  {
    std::lock_guard lock(context_.contacts->Lock());
    const Contact* contact = context_.contacts->FindContactById(entry.contactId);
    // A contact needs the mobile flag; if it has several mobile numbers the last one is used.
    if (!contact || !(contact->flags & kNumberMobile)) return;
    for (const ContactNumber& n : contact->numbers) {
      if (n.type == kNumberMobile) number = n.number;
    }
    name = contact->name;
  }
  if (!number.empty()) actions_.ComposeSms(number, name);
}

void ContactsView::OpenContact(ContactListModel::Entry& entry) {
  ContactCache& cache = *context_.contacts;
  const int32_t id = entry.contactId;
  // Entries that are not SIM entries open the phone's contact card; only when it reports success
  // is the contact refreshed with its earlier picture id and the list refilled.
  if (!(entry.contactFlags & kContactSimEntry)) {
    int32_t pictureId = 0;
    {
      std::lock_guard lock(cache.Lock());
      const Contact* contact = cache.FindContactById(id);
      if (!contact) return;
      pictureId = contact->pictureId;
    }
    if (!cache.ShowContactCard(id)) return;
    cache.RefreshContact(id, pictureId);
    Refill();
    return;
  }
  std::u16string number;
  // The lock is held only while the rows are built; the loop runs on the copy, keeping the last
  // mobile number.
  for (const ChooserRow& row : [&] {
         std::lock_guard lock(cache.Lock());
         const Contact* contact = cache.FindContactById(id);
         return contact ? ChooserRows(*contact, nullptr) : std::vector<ChooserRow>();
       }()) {
    if (row.type == kNumberMobile) number = row.number;
  }
  // A SIM entry is edited in a name and number dialog, starting from its name after '#', and saved
  // only if the dialog returns 1.
  NameNumberDialog dialog(platform(), SimEntryName(entry.name), number);
  if (dialog.Run(window()) != 1) return;
  if (!cache.SaveSimEntry(id, dialog.name(), dialog.number())) {
    LogDebug("orvane.ui", "the SIM entry was not written");
    return;
  }
  Refill();
}

void ContactsView::DeleteContact(const ContactListModel::Entry& entry) {
  const int32_t id = entry.contactId;
  if (!context_.contacts->DeleteContact(id)) {
    LogDebug("orvane.ui", "contact " + std::to_string(id) + " was not deleted");
    return;
  }
  // The cached photo is dropped by the entry's address before the model removes the row.
  ForgetPhoto(entry);
  const int row = list_->SelectedRow();
  model_->RemoveEntryById(id);
  list_->RowsChanged();
  const int count = static_cast<int>(model_->rows().size());
  // The same index is reselected, clamped to the new last row: deleting row 4 of rows 0 to 4
  // selects row 3.
  if (count > 0) list_->SelectRow(std::min(row, count - 1));
}

}  // namespace orvane
