/*
 * Loads a contact's name and numbers into a name field and one edit row per number type, lets menu
 * commands fill, clear or strip a prefix from a row, and on OK writes the name and only the
 * changed rows back to the contact store. Load fills rows_ and shows them through ShowRow, which
 * raises showing_ so Changed ignores its own echoes; user edits then mark their row modified.
 * Commands and the prefix menu act on the focused row, or on lastRow_ when focus is elsewhere.
 * Store reads the contact again, applies the modified rows, saves, and records savedOid_.
 */
#include "ui/contact_number_editor.h"

#include <QWidget>

#include "base/log.h"
#include "resources/string_table.h"
#include "ui/screen_menus.h"

namespace orvane {

// Row i of the editor is this field; Load, Store and kEditorRowLabels all index by the same i, so
// their orders must match.
const std::array<ContactNumberField, kContactNumberCount> kEditorRowFields = {
    ContactNumberField::Mobile,  ContactNumberField::Home,     ContactNumberField::Work,
    ContactNumberField::Home2,   ContactNumberField::Work2,    ContactNumberField::Radio,
    ContactNumberField::WorkFax, ContactNumberField::HomeFax,  ContactNumberField::Car,
    ContactNumberField::Pager,   ContactNumberField::Assistant};

namespace {

constexpr uint32_t kEditorTitle = 42309;
constexpr uint32_t kEditorLabelName = 42303;
constexpr uint32_t kEditorTextNewContact = 40498;
constexpr uint32_t kEditorTextEnterName = 40558;
constexpr uint32_t kEditorCaptionError = 40062;

// The label string of each row (the number-type labels).
constexpr uint32_t kEditorRowLabels[kContactNumberCount] = {
    40427, 40431, 40433, 40434, 40435, 40447, 40442, 40450, 40452, 40429, 40445};

// Index 0 is the name field; row i gets control id kEditorFirstNumber + i, so row 2 (Work) is
// 1182.
constexpr std::array<ControlSpec, kContactNumberCount + 1> MakeEditorControls() {
  std::array<ControlSpec, kContactNumberCount + 1> controls{};
  controls[0] = {
      kEditorNameField, ControlKind::Edit, kEditorLabelName, u"name", 0, BrowseKind::None, 0, {},
      kMaxEditorText};
  for (size_t i = 0; i < kContactNumberCount; ++i) {
    controls[i + 1] = {static_cast<uint16_t>(kEditorFirstNumber + i),
                       ControlKind::Edit,
                       kEditorRowLabels[i],
                       u"number",
                       0,
                       BrowseKind::None,
                       0,
                       {},
                       kMaxEditorText};
  }
  return controls;
}
constexpr auto kEditorControls = MakeEditorControls();
constexpr DialogTemplate kEditorTemplate{kContactEditorDialog, kEditorTitle, kEditorControls};

}  // namespace

// Number rows are limited to dialable characters; Control can return null for an id, so each row
// is checked first.
ContactNumberEditor::ContactNumberEditor(const Platform& platform, int32_t oid,
                                         std::vector<std::u16string> candidates)
    : PhoneDialog(platform, kEditorTemplate), oid_(oid), candidates_(std::move(candidates)) {
  for (size_t i = 0; i < kContactNumberCount; ++i) {
    if (QWidget* field = Control(static_cast<uint16_t>(kEditorFirstNumber + i))) {
      field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    }
  }
}

// menu_ is built in MakeMenuBar and is 0 until then, so it is destroyed only once built and only
// while the shell exists.
ContactNumberEditor::~ContactNumberEditor() {
  if (menu_ && platform().shellUi) platform().shellUi->DestroyMenu(menu_);
}

// A stored contact is read only for a nonzero oid and a reachable store; if it is not found, name
// and rows stay empty and found_ stays false. Rows read from the store are unmodified, so Store
// does not rewrite them. A new contact gets the default name and the first candidate in row 0
// (mobile), marked modified so it is saved even if never touched.
void ContactNumberEditor::Load() {
  auto session = platform().contacts ? platform().contacts->Logon() : nullptr;
  if (oid_ != 0 && session) {
    if (auto contact = session->Find(OidRestriction(oid_))) {
      found_ = true;
      name_ = contact->fileAs;
      for (size_t i = 0; i < kContactNumberCount; ++i) {
        rows_[i] = {contact->number(kEditorRowFields[i]), false};
      }
    }
  }
  if (oid_ == 0) {
    name_ = LoadString(kEditorTextNewContact);
    if (!candidates_.empty()) rows_[0] = {candidates_.front(), true};
  }
  SetText(kEditorNameField, name_);
  for (size_t i = 0; i < kContactNumberCount; ++i) ShowRow(i);
}

// showing_ brackets SetText so any Changed call it triggers is not taken as a user edit.
void ContactNumberEditor::ShowRow(size_t index) {
  showing_ = true;
  SetText(static_cast<uint16_t>(kEditorFirstNumber + index), rows_[index].number);
  showing_ = false;
}

// Only number rows are tracked; for example id 1183 updates rows_[3]. The name field is read
// directly in Check and Store.
void ContactNumberEditor::Changed(uint16_t id) {
  if (showing_ || id < kEditorFirstNumber || id >= kEditorFirstNumber + kContactNumberCount) return;
  NumberEntry& entry = rows_[id - kEditorFirstNumber];
  entry.number = Text(id);
  entry.modified = true;
}

// Gives -1 with no surface, no focus, or focus on the name field.
int ContactNumberEditor::SelectedRow() const {
  const QWidget* focused = surface() ? surface()->focusWidget() : nullptr;
  for (size_t i = 0; i < kContactNumberCount; ++i) {
    if (focused && focused == Control(static_cast<uint16_t>(kEditorFirstNumber + i))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Only an empty name is refused, naming the field to return to; empty number rows are allowed.
std::optional<Refusal> ContactNumberEditor::Check() {
  if (Text(kEditorNameField).empty()) {
    return Refusal{kEditorTextEnterName, kEditorCaptionError, kEditorNameField, {}};
  }
  return std::nullopt;
}

// Without a store nothing is saved and savedOid_ stays 0. An edited contact is reloaded so fields
// the editor does not show keep their stored values, and only modified rows overwrite numbers; a
// new contact starts from a default ContactItem. savedOid_ is set only after Save succeeds.
void ContactNumberEditor::Store() {
  auto session = platform().contacts ? platform().contacts->Logon() : nullptr;
  if (!session) {
    LogDebug("orvane.ui", "contact editor: the contact store cannot be reached");
    return;
  }
  ContactItem item;
  if (oid_ != 0) {
    auto contact = session->Find(OidRestriction(oid_));
    if (!contact) {
      LogDebug("orvane.ui", "contact editor: contact " + std::to_string(oid_) + " is gone");
      return;
    }
    item = std::move(*contact);
  }
  item.fileAs = Text(kEditorNameField);
  for (size_t i = 0; i < kContactNumberCount; ++i) {
    if (rows_[i].modified) item.number(kEditorRowFields[i]) = rows_[i].number;
  }
  if (!session->Save(item)) {
    LogDebug("orvane.ui", "contact editor: the contact was not saved");
    return;
  }
  savedOid_ = item.oid;
}

WindowHandle ContactNumberEditor::MakeMenuBar() {
  ShellUi& shell = *platform().shellUi;
  menu_ = BuildContactEditorMenu(shell, candidates_);
  return shell.CreateMenuBar(window(), SoftKey{ScreenMenuText(kCmdViewOk), kCmdViewOk},
                             SoftKey{ScreenMenuText(kMenuTextMenu), 0, menu_});
}

bool ContactNumberEditor::OnMessage(const Message& message, int64_t* result) {
  *result = 0;
  switch (message.message) {
    // lastRow_ is refreshed from focus so the enabled prefix commands match the row the command
    // will act on; with no row ever focused the number is null.
    case wm::kInitMenuPopup: {
      // The prefix commands follow the selected row's number.
      ShellUi& shell = *platform().shellUi;
      const int row = SelectedRow();
      if (row >= 0) lastRow_ = row;
      const std::u16string* number =
          lastRow_ >= 0 ? &rows_[static_cast<size_t>(lastRow_)].number : nullptr;
      const PrefixMenuState state = PrefixMenuStateFor(number);
      shell.EnableMenuItem(static_cast<MenuHandle>(message.wParam), kCmdRemoveIpPrefix,
                           state.removeIpPrefix);
      shell.EnableMenuItem(static_cast<MenuHandle>(message.wParam), kCmdRemoveSmsPrefix,
                           state.removeSmsPrefix);
      shell.EnableMenuItem(static_cast<MenuHandle>(message.wParam), kCmdRemoveCountryCode,
                           state.removeCountryCode);
      return true;
    }
    case wm::kCommand: {
      const uint32_t command = wm::LowWord(message.wParam);
      // OK and Cancel are left unhandled here (false).
      if (command == kCmdViewOk || command == kCmdViewCancel) return false;
      Command(command);
      return true;
    }
    default:
      return false;
  }
}

// Cancel ends with 0. Every other command needs a row: the focused one, else lastRow_; with
// neither, nothing happens.
void ContactNumberEditor::Command(uint32_t command) {
  if (command == kCmdEditorCancel) {
    End(0);
    return;
  }
  if (const int focused = SelectedRow(); focused >= 0) lastRow_ = focused;
  if (lastRow_ < 0) return;
  const auto index = static_cast<size_t>(lastRow_);
  NumberEntry& entry = rows_[index];
  // The range check keeps the candidate index valid: kCmdFirstCandidate + 1 with two candidates
  // puts the second one into the row, marked modified.
  if (command >= kCmdFirstCandidate && command < kCmdFirstCandidate + candidates_.size()) {
    entry = {candidates_[command - kCmdFirstCandidate], true};
  } else if (command == kCmdClearNumber) {
    // A cleared row is still modified, so Store writes the empty number.
    entry = {u"", true};
  } else if (command == kCmdChangeNumber) {
    Focus(static_cast<uint16_t>(kEditorFirstNumber + index));
    return;
  } else if (const std::u16string_view prefix = PrefixOfCommand(command); !prefix.empty()) {
    // If nothing was stripped the row is left as it was and not redrawn.
    if (!StripLeadingPrefix(entry, prefix)) return;
  } else {
    return;
  }
  ShowRow(index);
  Focus(static_cast<uint16_t>(kEditorFirstNumber + index));
}

}  // namespace orvane
