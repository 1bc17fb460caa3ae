// A message box as the phone draws it: a card with the caption on a band of
// the theme's colour, the symbol and the text; its buttons are the soft
// keys below.
#pragma once

#include <QString>
#include <QWidget>

#include "device/screen/phone_theme.h"
#include "device/screen/shell_icons.h"

namespace orvane::device {

class MessageBoxWidget : public QWidget {
 public:
  MessageBoxWidget(const PhoneTheme& theme, QString caption, QString text, MessageSymbol symbol);
  // The height the card needs at that width.
  int HeightFor(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF TextRect(int width, int top) const;

  const PhoneTheme theme_;
  QString caption_;
  QString text_;
  MessageSymbol symbol_;
};

}  // namespace orvane::device
