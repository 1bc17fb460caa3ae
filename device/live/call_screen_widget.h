// What the phone application's call window draws: the call's state, the
// caller text (a child control other programs may write into) and the call
// timer. The texts are those of its child windows, read when it paints.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "device/screen/phone_theme.h"

namespace orvane::device {

class CallScreenWidget : public QWidget {
 public:
  struct Texts {
    std::u16string state;   // "Incoming call", "Connected", ...
    std::u16string caller;  // name or number
    std::u16string timer;   // "00:42", empty before connecting
    bool incoming = false;
  };
  using TextSource = std::function<Texts()>;

  CallScreenWidget(const PhoneTheme& theme, TextSource texts);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const PhoneTheme theme_;
  TextSource texts_;
};

}  // namespace orvane::device
