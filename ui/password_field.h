// A password entry: a masked edit with a small keypad button at its right
// edge, which opens a numeric keypad over the dialog so that a password of
// digits is typed without the input panel. The dialog reads the field's
// text from its edit.
#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvane {

// The keypad's buttons: "1" to "9" and "0" (1001 to 1009, 1000), "Del"
// (1010) and "X" (1011).
inline constexpr int kKeypadDigitZero = 1000;
inline constexpr int kKeypadDelete = 1010;
inline constexpr int kKeypadHide = 1011;

class PasswordKeypad : public QWidget {
 public:
  // overlay: the widget the keypad lies over (the dialog's surface).
  PasswordKeypad(QLineEdit* edit, int scale, QWidget* overlay);
  // Opens below the field, or above it when it would pass the bottom.
  void OpenAt(QWidget* field);
  // A button of the keypad by its id.
  void Press(int id);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QLineEdit> edit_;
  std::vector<QPushButton*> buttons_;  // by id - 1000
};

class PasswordField : public QWidget {
 public:
  // keypadOverlay: what the keypad lies over when it opens.
  PasswordField(QWidget* parent, int scale, QWidget* keypadOverlay);
  QLineEdit* edit() const { return edit_; }
  QToolButton* keypadButton() const { return button_; }
  // The keypad, once opened.
  PasswordKeypad* keypad() const { return keypad_; }
  void OpenKeypad();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int scale_;
  QLineEdit* edit_;
  QToolButton* button_;
  QPointer<QWidget> overlay_;
  QPointer<PasswordKeypad> keypad_;
};

}  // namespace orvane
