// The menu bar along the bottom of the screen: the two soft keys' labels
// and the input-panel button between them.
#pragma once

#include <QWidget>

#include "device/screen/phone_theme.h"
#include "platform/shell_ui.h"

namespace orvane::device {

class MenuBarWidget : public QWidget {
 public:
  explicit MenuBarWidget(const PhoneTheme& theme);

  void SetKey(int index, const SoftKey& key);
  const SoftKey& Key(int index) const { return keys_[index == 1 ? 1 : 0]; }
  void SetSipVisible(bool visible);
  // The key being pressed (-1 for none), drawn lit.
  void SetPressed(int index);
  // 0 for the left soft key, 1 for the right one, -1 elsewhere.
  int KeyAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF KeyRect(int index) const;
  QRectF SipRect() const;

  const PhoneTheme theme_;
  SoftKey keys_[2];
  bool sipVisible_ = true;
  int pressed_ = -1;
};

}  // namespace orvane::device
