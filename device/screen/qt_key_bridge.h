// The phone's keys inside a window made of Qt widgets. A key that the key
// hooks and the focus window's procedure leave alone reaches the window's
// Qt focus widget as the Qt key it stands for, so Qt's focus chain is the
// dialog manager: arrows move between controls, digits type, Enter
// presses, Back deletes in a text field and otherwise cancels. The soft
// keys and Talk and End never reach a widget.
#pragma once

#include <Qt>
#include <cstdint>

class QWidget;

namespace orvane::device {

struct QtKeyOfPhoneKey {
  Qt::Key key;
  char text;  // 0 for a key without text
};

// The Qt key of a phone key; Key_unknown for a key no widget takes.
QtKeyOfPhoneKey QtKeyOf(uint8_t virtualKey);

// The widget of the window that has the window's focus: the focused
// descendant, else the first control that takes the focus; null for none.
QWidget* FocusTarget(QWidget* window);

// Gives Qt's focus inside the window back to its focus target.
void RestoreFocus(QWidget* window);

// Delivers a phone key to the window's focus target. True when a widget
// took it.
bool DeliverPhoneKey(QWidget* window, uint8_t virtualKey, bool down);

// True while DeliverPhoneKey() sends an event (so that a filter of desktop
// keys lets it pass).
bool DeliveringPhoneKey();

}  // namespace orvane::device
