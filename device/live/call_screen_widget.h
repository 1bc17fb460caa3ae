// What the phone application's call window draws: the call's state, the
// caller's name with the line under it (a child control other programs may
// write into) and the call timer. The texts are those of its child windows,
// read when it paints.
#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>
#include <string>

#include "device/screen/phone_theme.h"

namespace orvane::device {

class CallScreenWidget : public QWidget {
 public:
  struct Texts {
    std::u16string state;   // "Incoming call", "Connected", ...
    std::u16string name;    // the caller's name or number
    std::u16string detail;  // the line under the name (several lines a program wrote)
    std::u16string timer;   // "00:42", empty before connecting
    bool incoming = false;
  };
  using TextSource = std::function<Texts()>;

  // Where each text lies in a call window of that width.
  struct Layout {
    QRectF state;
    QRectF name;
    QRectF detail;
    QRectF timer;
  };
  static Layout LayoutFor(const PhoneTheme& theme, int width);

  CallScreenWidget(const PhoneTheme& theme, TextSource texts);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const PhoneTheme theme_;
  TextSource texts_;
};

}  // namespace orvane::device
