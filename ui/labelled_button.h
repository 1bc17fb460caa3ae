// A check box or radio button whose text wraps onto further lines instead of
// being cut at the screen's edge: the box, and beside it a label that
// presses the box when tapped.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace orvane {

class LabelledButton : public QWidget {
 public:
  // Takes the button (made without text) into the row.
  LabelledButton(QAbstractButton* button, const QString& text, QWidget* parent);
  QAbstractButton* button() const { return button_; }
  QLabel* label() const { return label_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractButton* button_;
  QLabel* label_;
};

}  // namespace orvane
