// The phone on the desktop: a handset around the phone's screen with its
// hardware keys (two soft keys, Talk, End, the direction pad with Enter in
// its middle, and the twelve keys), each clickable and on the keyboard, and
// a menu that rings a test call or saves a screenshot.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "device/screen/phone_keys.h"
#include "device/screen/test_call_dialog.h"
#include "platform/device_info.h"

class QAction;
class QMenu;
class QMenuBar;

namespace orvane::device {

// The keyboard keys of the handset, for its tooltip and help.
extern const char kPhoneKeyboardHelp[];

// The phone key of a desktop key press (0 for none): F1 and F2 the soft
// keys, F3 or Ctrl+T Talk, F4 or Escape End, the arrows the direction pad,
// Enter its middle, digits, * and # the keypad, Backspace Back.
uint8_t PhoneKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

class PhoneFrame : public QWidget {
 public:
  using RingHandler = std::function<void(const TestCall& call)>;
  using ScreenshotSource = std::function<QImage()>;

  explicit PhoneFrame(ScreenSize screen);

  // The widget of the phone's screen, exactly the screen's size.
  QWidget* screen() const { return screen_; }
  // Where the keys go (the phone's key events).
  void SetKeySink(KeySink sink) { sink_ = std::move(sink); }
  // What "Ring a test call" calls; the menu item is greyed without one.
  void SetRingHandler(RingHandler handler);
  void SetScreenshotSource(ScreenshotSource source) { screenshot_ = std::move(source); }
  // With the display off the screen shows black. From any thread.
  void SetDisplayOn(bool on);
  bool DisplayOn() const { return displayOn_; }

  // Opens the test-call dialog (not waiting for it).
  TestCallDialog* OpenTestCallDialog();
  bool SaveScreenshot(const QString& path) const;
  QMenuBar* menuBar() const { return menuBar_; }
  // The keys of the handset (for tests and automation).
  std::vector<PhoneKey*> Keys() const { return keys_; }
  DirectionPad* directionPad() const { return pad_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  // Desktop keys typed while a control on the screen has Qt's focus: the
  // phone's keys go the phone's way (hooks, soft keys, the focus window),
  // other keys (letters) straight to the control.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();
  void AskForScreenshot();
  PhoneKey* AddKey(PhoneKey::Kind kind, uint8_t vk, const QString& label, const QString& letters);

  const ScreenSize size_;
  KeySink sink_;
  RingHandler ring_;
  ScreenshotSource screenshot_;
  QMenuBar* menuBar_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* ringAction_ = nullptr;
  QWidget* screen_ = nullptr;
  QWidget* cover_ = nullptr;
  DirectionPad* pad_ = nullptr;
  std::vector<PhoneKey*> keys_;
  QRectF body_;
  QRectF bezel_;
  QRectF speaker_;
  bool displayOn_ = true;
};

}  // namespace orvane::device
