/*
 * Builds two dialogs on PhoneDialog from constant templates: one edits a name and a number, the
 * other edits a number before it is dialled. Each dialog's Load fills its fields from the strings
 * given to its constructor and marks the number field as dialable. After OK, Check refuses empty
 * values through CheckNameNumber, and Store copies the fields back. EditAndDial runs the edit
 * dialog modally and hands the stored number to the phone actions.
 */
#include "ui/number_dialogs.h"

#include <QLineEdit>

namespace orvane {
namespace {

constexpr uint32_t kNumberDialogsTitleAddNumber = 42302;
constexpr uint32_t kNumberDialogsLabelName = 42303;
constexpr uint32_t kNumberDialogsLabelNumber = 42304;
constexpr uint32_t kNumberDialogsTitleEditDial = 42308;
constexpr uint32_t kNumberDialogsTextEnterName = 40446;
constexpr uint32_t kNumberDialogsTextEnterNumber = 40444;
constexpr uint32_t kNumberDialogsCaptionWarning = 40300;

// Both edits are capped at kMaxNameNumberText units, and PhoneDialog's length check enforces that
// before Check runs.
constexpr ControlSpec kNameNumberControls[] = {
    {kNameField,
     ControlKind::Edit,
     kNumberDialogsLabelName,
     u"name",
     0,
     BrowseKind::None,
     0,
     {},
     kMaxNameNumberText},
    {kNumberField,
     ControlKind::Edit,
     kNumberDialogsLabelNumber,
     u"number",
     0,
     BrowseKind::None,
     0,
     {},
     kMaxNameNumberText},
};
// The title is the add-number string whichever entry is being edited.
constexpr DialogTemplate kNameNumberTemplate{kNameNumberDialog, kNumberDialogsTitleAddNumber,
                                             kNameNumberControls};

constexpr ControlSpec kEditDialControls[] = {
    {kEditDialField,
     ControlKind::Edit,
     kNumberDialogsLabelNumber,
     u"number",
     0,
     BrowseKind::None,
     0,
     {},
     kMaxNameNumberText},
};
constexpr DialogTemplate kEditDialTemplate{kEditDialDialog, kNumberDialogsTitleEditDial,
                                           kEditDialControls};

// This is only a hint to the input method, so other characters can still be typed. A null control,
// from an id missing from the template, is ignored.
void DialableField(QWidget* control) {
  if (control) control->setInputMethodHints(Qt::ImhDialableCharactersOnly);
}

// number_ holds the starting text and number receives the field's text on OK, so the caller should
// read number only after Run returned 1.
class EditDialDialog : public PhoneDialog {
 public:
  EditDialDialog(const Platform& platform, std::u16string number)
      : PhoneDialog(platform, kEditDialTemplate), number_(std::move(number)) {}
  std::u16string number;

 protected:
  void Load() override {
    DialableField(Control(kEditDialField));
    SetText(kEditDialField, number_);
  }
  // Store does not run on cancel, so number stays empty then.
  void Store() override { number = Text(kEditDialField); }

 private:
  std::u16string number_;
};

}  // namespace

// The name is checked first, so with both fields empty only the name refusal is returned and focus
// goes to the name field.
std::optional<Refusal> CheckNameNumber(std::u16string_view name, std::u16string_view number) {
  if (name.empty())
    return Refusal{kNumberDialogsTextEnterName, kNumberDialogsCaptionWarning, kNameField, {}};
  if (number.empty())
    return Refusal{kNumberDialogsTextEnterNumber, kNumberDialogsCaptionWarning, kNumberField, {}};
  return std::nullopt;
}

NameNumberDialog::NameNumberDialog(const Platform& platform, std::u16string name,
                                   std::u16string number)
    : PhoneDialog(platform, kNameNumberTemplate),
      name_(std::move(name)),
      number_(std::move(number)) {}

void NameNumberDialog::Load() {
  DialableField(Control(kNumberField));
  SetText(kNameField, name_);
  SetText(kNumberField, number_);
}

std::optional<Refusal> NameNumberDialog::Check() {
  return CheckNameNumber(Text(kNameField), Text(kNumberField));
}

void NameNumberDialog::Store() {
  name_ = Text(kNameField);
  number_ = Text(kNumberField);
}

bool EditAndDial(const Platform& platform, WindowHandle owner, const PhoneActions& actions,
                 std::u16string_view number) {
  // The dialog keeps its own copy, so the view's source need not outlive it.
  EditDialDialog dialog(platform, std::u16string(number));
  // Run returns 1 only after Accept passed its checks; cancel, close or a window that cannot be
  // created give 0, and nothing is dialled.
  if (dialog.Run(owner) != 1) return false;
  // The field's text is dialled as the user left it, even if emptied, since this dialog has no
  // Check of its own.
  return actions.Dial(dialog.number);
}

}  // namespace orvane
