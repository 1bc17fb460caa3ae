// The desktop dialog that rings a test call on the phone: the caller's
// number, or a withheld caller.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvane::device {

struct TestCall {
  std::u16string number;  // empty when withheld
  bool withheld = false;
};

class TestCallDialog : public QDialog {
 public:
  explicit TestCallDialog(QWidget* parent);

  TestCall Call() const;
  void SetNumber(const QString& number);
  void SetWithheld(bool withheld);
  // Whether Ring may be pressed: a withheld call, or a number of the
  // phone's dialling characters.
  bool CanRing() const;

 private:
  void Update();

  QLineEdit* number_ = nullptr;
  QCheckBox* withheld_ = nullptr;
  QPushButton* ring_ = nullptr;
};

}  // namespace orvane::device
