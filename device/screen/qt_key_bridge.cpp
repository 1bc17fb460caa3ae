/*
 * Turns the phone's virtual keys into Qt key events for the focus control of one window.
 * DeliverPhoneKey maps the key through QtKeyOf and picks a target with FocusTarget, moving Qt's
 * focus there when needed. It then sends the event synchronously while a filter on the window's
 * parent catches any key event that travels out of the window. A flag, read through
 * DeliveringPhoneKey, is set while the event is being sent.
 */
#include "device/screen/qt_key_bridge.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/window_messages.h"

namespace orvane::device {
namespace {

// Saved and restored around each send, so nested deliveries leave it set until the outermost one
// returns.
bool delivering = false;

struct KeyRow {
  uint8_t vk;
  Qt::Key key;
  char text;
};
// Keys missing from this table and not digits map to Qt::Key_unknown and are never delivered. Only
// star and pound carry text here.
constexpr KeyRow kKeys[] = {
    {wm::kVkUp, Qt::Key_Up, 0},
    {wm::kVkDown, Qt::Key_Down, 0},
    {wm::kVkLeft, Qt::Key_Left, 0},
    {wm::kVkRight, Qt::Key_Right, 0},
    {wm::kVkReturn, Qt::Key_Return, 0},
    {wm::kVkBack, Qt::Key_Backspace, 0},
    {0x1B, Qt::Key_Escape, 0},
    {wm::kVkStar, Qt::Key_Asterisk, '*'},
    {wm::kVkPound, Qt::Key_NumberSign, '#'},
};

// Whether the control can have the focus in its window (shown or not yet).
bool TakesFocus(const QWidget* widget, const QWidget* window) {
  // isVisibleTo is true for controls of a window that is not shown yet.
  return widget->isVisibleTo(window) && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus);
}

// The Back key deletes in a text field that holds text, and otherwise
// leaves (as Escape).
Qt::Key BackKeyFor(const QWidget* target) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(target)) {
    // An empty or read-only text field turns Back into Escape, while any spin box that can be
    // edited keeps Backspace.
    if (!edit->isReadOnly() && !edit->text().isEmpty()) return Qt::Key_Backspace;
  } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(target)) {
    if (!spin->isReadOnly()) return Qt::Key_Backspace;
  }
  return Qt::Key_Escape;
}

// Stops a key event at the window's edge: the widgets around the window
// (the screen, the window below, the handset) never see it.
class WindowEdge : public QObject {
 public:
  bool reached = false;
  // A key that a widget ignores propagates up to its parents. On reaching the filtered parent, it
  // is marked as reached and stopped there.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    reached = true;
    event->accept();
    return true;
  }
};

}  // namespace

QtKeyOfPhoneKey QtKeyOf(uint8_t virtualKey) {
  // The digit keys' codes are their ASCII characters, and Qt's digit keys are consecutive: '7'
  // gives Key_0 + 7, which is Key_7, with text "7".
  if (virtualKey >= '0' && virtualKey <= '9') {
    return {static_cast<Qt::Key>(Qt::Key_0 + (virtualKey - '0')), static_cast<char>(virtualKey)};
  }
  for (const KeyRow& row : kKeys) {
    if (row.vk == virtualKey) return {row.key, row.text};
  }
  return {Qt::Key_unknown, 0};
}

QWidget* FocusTarget(QWidget* window) {
  if (!window) return nullptr;
  // The current focus is kept if it lies in the window and can still take focus. Otherwise the
  // first such control in the focus chain is used, and otherwise the window itself if it accepts
  // focus.
  QWidget* focused = window->focusWidget();
  if (focused && (focused == window || window->isAncestorOf(focused)) &&
      TakesFocus(focused, window)) {
    return focused;
  }
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
    if (window->isAncestorOf(w) && TakesFocus(w, window)) return w;
  }
  return window->focusPolicy() != Qt::NoFocus ? window : nullptr;
}

void RestoreFocus(QWidget* window) {
  if (QWidget* target = FocusTarget(window)) target->setFocus(Qt::OtherFocusReason);
}

bool DeliverPhoneKey(QWidget* window, uint8_t virtualKey, bool down) {
  QtKeyOfPhoneKey key = QtKeyOf(virtualKey);
  if (key.key == Qt::Key_unknown) return false;
  QWidget* target = FocusTarget(window);
  if (!target) return false;
  if (window->focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
  // Decided after the target is known, since the choice depends on that control.
  if (key.key == Qt::Key_Backspace) key.key = BackKeyFor(target);
  const QString text = key.text ? QString(QChar(key.text)) : QString();
  QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key.key, Qt::NoModifier, text);
  WindowEdge edge;
  QWidget* outside = window->parentWidget();
  if (outside) outside->installEventFilter(&edge);
  const bool wasDelivering = delivering;
  delivering = true;
  QCoreApplication::sendEvent(target, &event);
  delivering = wasDelivering;
  if (outside) outside->removeEventFilter(&edge);
  // A key that escaped to the parent counts as not handled, even though the filter accepted it.
  return event.isAccepted() && !edge.reached;
}

// Lets code reached from the send tell that it is handling a phone key.
bool DeliveringPhoneKey() {
  return delivering;
}

}  // namespace orvane::device
