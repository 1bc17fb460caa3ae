// Finds the controls of a window (widgets that carry a control id, see
// platform/control_ids.h) and reads or acts on them as a user would: types
// a text, ticks a box, chooses an entry, presses a button. Tests use it in
// their own process; the phone's control socket uses it for orvane-phone.
// UI thread only. An action that opens a modal window returns once that
// window is done, so callers from outside queue their actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace orvane::device {

struct ControlState {
  uint32_t id = 0;
  // "check", "radio", "button", "edit", "password", "combo", "datetime",
  // "list", "static", "text" (a page of text) or "widget".
  std::string kind;
  std::u16string label;  // the control's accessible name
  // An edit's or label's text (a password's as dots), a button's caption,
  // the chosen entry of a combo box or list, a date-time picker's text.
  std::u16string text;
  bool checkable = false;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool focused = false;
  int current = -1;                  // the chosen entry of a combo box or list
  std::vector<std::u16string> rows;  // a combo box's entries, a list's rows
};

// Every control of the window, in the order they were made.
std::vector<ControlState> InspectControls(QWidget* window);
QWidget* FindControl(QWidget* window, uint32_t id);

// Each action returns an empty text when done, else why it was not.
std::string SetControlText(QWidget* window, uint32_t id, const std::u16string& text);
std::string CheckControl(QWidget* window, uint32_t id, bool checked);
// entry: the text of an entry, or else its index.
std::string ChooseEntry(QWidget* window, uint32_t id, const std::u16string& entry);
std::string PressControl(QWidget* window, uint32_t id);

}  // namespace orvane::device
