/*
 * Builds a modal, full-screen dialog from a DialogTemplate and gives subclasses access to its Qt
 * controls by id. The constructor creates every control on a DialogSurface at once. Run calls Load
 * with change notifications muted, creates the window through the platform's window system, adds
 * OK and Cancel soft keys and blocks in RunModal. Accept runs the length check, then the
 * subclass's Check, then Store and End(1); a refusal shows a warning box and posts a focus message
 * back to the dialog. The accessors look controls up in controls_ and act by the widget's Qt type,
 * so an id of another kind is ignored or reads as empty or -1.
 */
#include "ui/phone_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QToolButton>

#include "base/log.h"
#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/dialog_surface.h"
#include "ui/dialog_texts.h"
#include "ui/file_browser.h"
#include "ui/labelled_button.h"
#include "ui/password_field.h"
#include "ui/qt_text.h"
#include "ui/scaled_style.h"

namespace orvane {
namespace {

// The id property and accessible name are set for controls, browse buttons and keypad buttons
// alike.
void SetId(QWidget* widget, uint16_t id, const QString& name) {
  widget->setProperty(kControlIdProperty, static_cast<uint>(id));
  widget->setAccessibleName(name);
}

// Posted to the dialog itself to focus a control once the window has
// caught up with being enabled again (after a message box).
constexpr uint32_t kFocusControlMessage = wm::kUser + 1;

// CheckLengths measures only these kinds.
bool HoldsText(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::Number || kind == ControlKind::Password;
}

}  // namespace

PhoneDialog::PhoneDialog(const Platform& platform, const DialogTemplate& dialog)
    : platform_(platform), template_(dialog) {
  // Scale is whole multiples of 96 ppi, never below 1: 192 ppi gives 2 and 120 gives 1.
  if (platform_.windows) scale_ = std::max(1, platform_.windows->PixelsPerInch() / 96);
  style_ = std::make_unique<ScaledStyle>(scale_);
  Build();
}

PhoneDialog::~PhoneDialog() {
  // window_ is set only while Run is active, since Run clears it after RunModal returns.
  if (window_ != kNoWindow && platform_.windows) platform_.windows->DestroyWindow(window_);
  // A surface never shown belongs to nobody else.
  if (surface_ && window_ == kNoWindow) delete surface_.data();
}

void PhoneDialog::Build() {
  surface_ = new DialogSurface(QText(LoadString(template_.title)), scale_);
  // Leaving the surface ends the dialog with 0, as Cancel does.
  surface_->SetLeave([this] { End(0); });
  QFormLayout* form = surface_->form();
  QButtonGroup* radios = nullptr;
  for (const ControlSpec& spec : template_.controls) {
    // Consecutive Radio specs share one QButtonGroup. Any other kind ends the group, so the next
    // radio starts a new exclusive set.
    if (spec.kind != ControlKind::Radio) radios = nullptr;
    const QString label = spec.label ? QText(LoadString(spec.label)) : QString();
    QWidget* control = MakeControl(spec, surface_->column());
    SetId(control, spec.id, label);
    // A later spec with the same id replaces the earlier map entry.
    controls_[spec.id] = control;
    if (spec.kind == ControlKind::Radio) {
      if (!radios) radios = new QButtonGroup(surface_);
      radios->addButton(static_cast<QRadioButton*>(control));
    }
    QWidget* field = control;
    // With a browse id, the control and a "…" button are wrapped in one row widget. The button
    // gets its own controls_ entry, so Enable can reach it.
    if (spec.browse != 0) {
      field = new QWidget(surface_->column());
      auto* row = new QHBoxLayout(field);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(2 * scale_);
      control->setParent(field);
      row->addWidget(control, 1);
      auto* browse = new QToolButton(field);
      browse->setText(QStringLiteral("…"));
      browse->setFocusPolicy(Qt::StrongFocus);
      SetId(browse, spec.browse, QText(LoadString(kTextBrowse)));
      controls_[spec.browse] = browse;
      // The lambda keeps a reference into the template's control array, so that array must outlive
      // the dialog.
      QObject::connect(browse, &QToolButton::clicked, [this, &spec] { Browse(spec); });
      row->addWidget(browse);
      surface_->TakeKeysOf(browse);
    } else if (spec.kind == ControlKind::Check || spec.kind == ControlKind::Radio) {
      // Check and Radio return the bare button, and its LabelledButton parent is what goes into
      // the form.
      field = control->parentWidget();  // the row with its wrapping label
    } else if (spec.kind == ControlKind::Password) {
      field = control->parentWidget();  // the password field around its edit
      if (auto* keypad = static_cast<PasswordField*>(field)->keypadButton()) {
        // The keypad button's id property is the field's id plus one, for example 1166 for field
        // 1165; it is not added to controls_.
        SetId(keypad, static_cast<uint16_t>(spec.id + 1), QText(LoadString(kTextKeypad)));
        surface_->TakeKeysOf(keypad);
      }
    }
    surface_->TakeKeysOf(control);
    // Check and Radio show their own label, and Button and Static show it as their text, so only
    // the other kinds get a caption row above.
    const bool labelled = spec.kind != ControlKind::Check && spec.kind != ControlKind::Radio &&
                          spec.kind != ControlKind::Button && spec.kind != ControlKind::Static &&
                          !label.isEmpty();
    if (spec.kind == ControlKind::List) {
      surface_->AddBelow(field, 1);
    } else if (labelled) {
      // A long label wraps rather than widening the dialog past the screen.
      auto* caption = new QLabel(label, surface_->column());
      caption->setWordWrap(true);
      caption->setTextFormat(Qt::PlainText);
      caption->setBuddy(control);
      form->addRow(caption);
      form->addRow(field);
      // The field and caption are recorded as a pair, so Show can hide both rows.
      SetCaption(field, caption);
    } else {
      form->addRow(field);
    }
  }
  // Only widgets that exist at this point get the scaled style; the keypad, made later, does not.
  for (QWidget* widget : surface_->findChildren<QWidget*>()) widget->setStyle(style_.get());
  surface_->setStyle(style_.get());
}

QWidget* PhoneDialog::MakeControl(const ControlSpec& spec, QWidget* parent) {
  const QString label = spec.label ? QText(LoadString(spec.label)) : QString();
  const uint16_t id = spec.id;
  // While loading_ is set, Changed is skipped, so filling controls in Load or SetEntries does not
  // count as a user edit.
  const auto changed = [this, id] {
    if (!loading_) Changed(id);
  };
  switch (spec.kind) {
    case ControlKind::Check: {
      auto* box = new QCheckBox;
      new LabelledButton(box, label, parent);
      QObject::connect(box, &QCheckBox::toggled, changed);
      return box;
    }
    case ControlKind::Radio: {
      auto* radio = new QRadioButton;
      new LabelledButton(radio, label, parent);
      QObject::connect(radio, &QRadioButton::toggled, changed);
      return radio;
    }
    case ControlKind::Edit:
    case ControlKind::Number: {
      auto* edit = new QLineEdit(parent);
      if (spec.kind == ControlKind::Number) {
        // The validator allows only digits, and an empty text too. It sets no length limit;
        // CheckLengths does that.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
      }
      QObject::connect(edit, &QLineEdit::textChanged, changed);
      return edit;
    }
    case ControlKind::Password: {
      auto* field = new PasswordField(parent, scale_, surface_);
      QObject::connect(field->edit(), &QLineEdit::textChanged, changed);
      // The inner edit is returned, so Text and SetText work on it; its PasswordField parent is
      // what Build places in the form.
      return field->edit();
    }
    case ControlKind::DropDown: {
      auto* combo = new QComboBox(parent);
      // Long entries are cut in the box, never widening the dialog.
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      combo->setMinimumContentsLength(6);
      for (uint32_t entry : spec.entries) combo->addItem(QText(LoadString(entry)));
      QObject::connect(combo, &QComboBox::currentIndexChanged, changed);
      return combo;
    }
    case ControlKind::DateTime: {
      auto* picker = new QDateTimeEdit(parent);
      picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
      QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, changed);
      return picker;
    }
    case ControlKind::List: {
      auto* list = new QListView(parent);
      list->setModel(new QStandardItemModel(list));
      list->setEditTriggers(QAbstractItemView::NoEditTriggers);
      list->setSelectionBehavior(QAbstractItemView::SelectRows);
      QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, changed);
      return list;
    }
    case ControlKind::Static: {
      auto* text = new QLabel(label, parent);
      text->setWordWrap(true);
      text->setTextFormat(Qt::PlainText);
      return text;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(label, parent);
      button->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(button, &QPushButton::clicked, [this, id] { Pressed(id); });
      return button;
    }
  }
  // Reached only for a kind value outside the listed cases.
  return new QWidget(parent);
}

int64_t PhoneDialog::Run(WindowHandle owner) {
  WindowSystem* windows = platform_.windows;
  // Returns 0 with no window system, or while a Run is already active.
  if (!windows || !surface_ || window_ != kNoWindow) return 0;
  loading_ = true;
  Load();
  loading_ = false;
  WindowSpec spec;
  spec.className = kDialogClass;
  spec.title = std::u16string(LoadString(template_.title));
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  // The window covers the whole work area.
  spec.rect = windows->WorkArea();
  spec.parent = owner;
  window_ = windows->CreateWindow(spec, surface_,
                                  [this](const Message& message) { return Procedure(message); });
  // Load has already run here, but nothing is stored.
  if (window_ == kNoWindow) {
    LogDebug("orvane.ui", "dialog " + std::to_string(template_.id) + " cannot be shown");
    return 0;
  }
  if (platform_.shellUi) {
    platform_.shellUi->InitDialog(window_, kInitDialogSizeFullScreen);
    platform_.shellUi->CreateMenuBar(
        window_, SoftKey{std::u16string(LoadString(kTextOk)), wm::kIdOk},
        SoftKey{std::u16string(LoadString(kTextCancel)), wm::kIdCancel});
  }
  windows->SetFocus(window_);
  const int64_t result = windows->RunModal(window_);
  // window_ is cleared before the window is destroyed, so End and the destructor no longer touch
  // it.
  const WindowHandle ended = window_;
  window_ = kNoWindow;
  windows->DestroyWindow(ended);
  return result;
}

int64_t PhoneDialog::Procedure(const Message& message) {
  switch (message.message) {
    case wm::kCommand:
      // The OK and Cancel soft keys arrive as commands with their id in the low word.
      if (wm::LowWord(message.wParam) == wm::kIdOk) {
        Ok();
        return 0;
      }
      if (wm::LowWord(message.wParam) == wm::kIdCancel) {
        End(0);
        return 0;
      }
      break;
    case wm::kClose:
      End(0);
      return 0;
    // Posted by Refuse, so it is handled after the message box has returned.
    case kFocusControlMessage:
      Focus(static_cast<uint16_t>(message.wParam));
      return 0;
    default:
      break;
  }
  return platform_.windows->DefaultProcedure(message);
}

void PhoneDialog::Accept() {
  // The length check runs first, so an over-long field is refused before the subclass's Check sees
  // it.
  std::optional<Refusal> refusal = CheckLengths();
  if (!refusal) refusal = Check();
  if (refusal) {
    Refuse(*refusal);
    return;
  }
  // End(1) is what makes Run return 1.
  Store();
  End(1);
}

void PhoneDialog::End(int64_t result) {
  // Outside Run there is no modal loop to end, so this does nothing.
  if (window_ != kNoWindow) platform_.windows->EndModal(window_, result);
}

void PhoneDialog::Refuse(const Refusal& refusal) {
  // A message given directly overrides the string id; CheckLengths uses that, with text 0.
  const std::u16string text =
      refusal.message.empty() ? std::u16string(LoadString(refusal.text)) : refusal.message;
  if (platform_.shellUi) {
    platform_.shellUi->MessageBox(window_, text, LoadString(refusal.caption),
                                  kMessageBoxOk | kMessageBoxIconWarning);
  }
  // Control 0 leaves the focus where it is.
  if (refusal.control && window_ != kNoWindow) {
    platform_.windows->Post(window_, kFocusControlMessage, refusal.control, 0);
  }
}

std::optional<Refusal> PhoneDialog::CheckLengths() const {
  for (const ControlSpec& spec : template_.controls) {
    if (!HoldsText(spec.kind) || spec.maxLength == 0) continue;
    const std::u16string text = Text(spec.id);
    // Length is counted in UTF-16 units: with a maxLength of 259, a 260-unit text is refused and
    // 259 units pass.
    if (text.size() > spec.maxLength) {
      return Refusal{0, kTextCaptionWarning, spec.id, TooLongMessage(spec, text.size())};
    }
  }
  return std::nullopt;
}

void PhoneDialog::Browse(const ControlSpec& edit) {
  std::u16string chosen;
  bool picked = false;
  if (edit.browseKind == BrowseKind::Folder) {
    // The folder picker starts from the edit's current text.
    std::u16string folder = Text(edit.id);
    picked = BrowseForFolder(platform_, window_, &folder) == 1;
    chosen = folder;
  } else {
    picked = BrowseForFile(platform_, window_, LoadString(edit.extensions), &chosen) == 1;
    // A path is cut at a line break, as the browser's callers do.
    if (const size_t cr = chosen.find(u'\r'); cr != std::u16string::npos) chosen.resize(cr);
  }
  // A cancelled browse keeps the text, but focus returns to the edit either way.
  if (picked) SetText(edit.id, chosen);
  Focus(edit.id);
}

QWidget* PhoneDialog::Control(uint16_t id) const {
  const auto it = controls_.find(id);
  // Unknown ids and destroyed widgets give null, which makes every accessor a no-op.
  return it == controls_.end() ? nullptr : it->second.data();
}

bool PhoneDialog::Checked(uint16_t id) const {
  const auto* button = qobject_cast<const QAbstractButton*>(Control(id));
  // A missing control or one that is not a button reads as false.
  return button && button->isChecked();
}

void PhoneDialog::SetChecked(uint16_t id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
}

std::u16string PhoneDialog::Text(uint16_t id) const {
  QWidget* control = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdU16String();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdU16String();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdU16String();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // A button with no text falls back to its accessible name, the label set by SetId.
    return (button->text().isEmpty() ? button->accessibleName() : button->text()).toStdU16String();
  }
  // Date pickers, lists and unknown ids read as empty.
  return {};
}

void PhoneDialog::SetText(uint16_t id, std::u16string_view text) {
  QWidget* control = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(QText(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(QText(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(QText(text));
  }
}

void PhoneDialog::SetEntries(uint16_t id, const std::vector<std::u16string>& entries) {
  QWidget* control = Control(id);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // The previous flag is restored, so a call from Load stays muted and the combo's clear and add
    // signals do not reach Changed.
    const bool was = loading_;
    loading_ = true;
    combo->clear();
    for (const std::u16string& entry : entries) combo->addItem(QText(entry));
    loading_ = was;
  } else if (auto* list = qobject_cast<QListView*>(control)) {
    auto* model = static_cast<QStandardItemModel*>(list->model());
    model->clear();
    for (const std::u16string& entry : entries) model->appendRow(new QStandardItem(QText(entry)));
  }
}

int PhoneDialog::Choice(uint16_t id) const {
  QWidget* control = Control(id);
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentIndex();
  if (auto* list = qobject_cast<QListView*>(control)) {
    // With no current row the result is -1.
    return list->currentIndex().isValid() ? list->currentIndex().row() : -1;
  }
  return -1;
}

void PhoneDialog::SetChoice(uint16_t id, int index) {
  QWidget* control = Control(id);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // An index of -1 leaves no entry selected.
    combo->setCurrentIndex(index);
  } else if (auto* list = qobject_cast<QListView*>(control)) {
    // An out-of-range row gives an invalid index.
    list->setCurrentIndex(list->model()->index(index, 0));
  }
}

void PhoneDialog::Enable(uint16_t id, bool enabled) {
  if (QWidget* control = Control(id)) control->setEnabled(enabled);
  // The spec's browse button follows, so disabling an edit also disables its picker.
  for (const ControlSpec& spec : template_.controls) {
    if (spec.id == id && spec.browse) {
      if (QWidget* browse = Control(spec.browse)) browse->setEnabled(enabled);
    }
  }
}

void PhoneDialog::Show(uint16_t id, bool shown) {
  QWidget* control = Control(id);
  if (!control || !surface_) return;
  // A control placed directly in the column is its own row. Otherwise its wrapper (labelled,
  // browse or password) is the row.
  QWidget* field =
      control->parentWidget() == surface_->column() ? control : control->parentWidget();
  if (!surface_->column()->isAncestorOf(field)) {
    field->setVisible(shown);
    return;
  }
  // Hiding the form row frees its space, and the caption row is hidden with it.
  surface_->form()->setRowVisible(field, shown);
  if (QWidget* caption = CaptionOf(field)) surface_->form()->setRowVisible(caption, shown);
}

void PhoneDialog::Focus(uint16_t id) {
  // An unknown id is ignored.
  if (QWidget* control = Control(id); control && surface_) surface_->FocusControl(control);
}

}  // namespace orvane
