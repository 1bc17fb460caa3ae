// A dialog of the program on the phone's screen, built from its table
// (dialog_template.h): a full-screen window of class "Dialog" with its
// title, the controls as Qt widgets in one column that scrolls where the
// screen is too small, and OK and Cancel on the soft keys. The phone's
// keys move between controls (up and down), change a drop-down's entry
// (left and right), tick boxes and press buttons (Enter) and cancel (Back).
//
// A dialog's own code fills the controls (Load), follows changes (Changed),
// checks the values on OK (Check, plain C++ over the values, returning a
// refusal) and stores them (Store). Run() shows it modal and returns 1 for
// OK, 0 for Cancel. UI thread only.
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/dialog_surface.h"
#include "ui/dialog_template.h"
#include "ui/refusal.h"

class QWidget;
class QScrollArea;

namespace orvane {

class ScaledStyle;

// The window class of the program's dialogs (and the phone's message boxes).
inline constexpr char16_t kDialogClass[] = u"Dialog";

class PhoneDialog {
 public:
  PhoneDialog(const Platform& platform, const DialogTemplate& dialog);
  virtual ~PhoneDialog();
  PhoneDialog(const PhoneDialog&) = delete;
  PhoneDialog& operator=(const PhoneDialog&) = delete;

  // Shows the dialog modal to the owner's program until OK (1) or Cancel
  // (0); 0 when it cannot be shown.
  int64_t Run(WindowHandle owner);
  // The dialog's window while it runs.
  WindowHandle window() const { return window_; }
  const Platform& platform() const { return platform_; }

  // --- The controls, by id (while the dialog's widgets exist).
  QWidget* Control(uint16_t id) const;
  bool Checked(uint16_t id) const;
  void SetChecked(uint16_t id, bool checked);
  std::u16string Text(uint16_t id) const;
  void SetText(uint16_t id, std::u16string_view text);
  // Drop-downs and lists: the entries, the chosen one (-1 for none).
  void SetEntries(uint16_t id, const std::vector<std::u16string>& entries);
  int Choice(uint16_t id) const;
  void SetChoice(uint16_t id, int index);
  void Enable(uint16_t id, bool enabled);
  void Show(uint16_t id, bool shown);
  // Moves the focus to the control (and scrolls it into view).
  void Focus(uint16_t id);

  // Device pixels per layout pixel of the phone's screen (1 or 2).
  int scale() const { return scale_; }

 protected:
  // Fills the controls when the dialog opens.
  virtual void Load() {}
  // A control changed (ticked, chosen, typed into): enable others.
  virtual void Changed(uint16_t /*id*/) {}
  // On OK, after the lengths of the texts passed: a refusal keeps the
  // dialog open.
  virtual std::optional<Refusal> Check() { return std::nullopt; }
  // On OK once the checks passed.
  virtual void Store() {}
  // OK (the left soft key, the Done button): checks, stores and ends.
  virtual void Ok() { Accept(); }
  // A push button of the table was pressed.
  virtual void Pressed(uint16_t /*id*/) {}
  // A browse button beside an edit: the file or folder browser by default.
  virtual void Browse(const ControlSpec& edit);
  // Ends the dialog as OK would (after its checks) or with a result.
  void Accept();
  void End(int64_t result);
  // Shows a refusal and focuses its control.
  void Refuse(const Refusal& refusal);
  // The surface the controls lie on (for dialogs that add widgets).
  DialogSurface* surface() const { return surface_; }
  const DialogTemplate& dialogTemplate() const { return template_; }

 private:
  void Build();
  QWidget* MakeControl(const ControlSpec& spec, QWidget* parent);
  int64_t Procedure(const Message& message);
  std::optional<Refusal> CheckLengths() const;

  Platform platform_;
  const DialogTemplate& template_;
  int scale_ = 1;
  std::unique_ptr<ScaledStyle> style_;
  QPointer<DialogSurface> surface_;
  std::map<uint16_t, QPointer<QWidget>> controls_;
  WindowHandle window_ = kNoWindow;
  bool loading_ = false;
};

}  // namespace orvane
