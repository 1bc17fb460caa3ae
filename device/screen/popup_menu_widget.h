// A pop-up menu on the phone's screen: its items top to bottom, the
// selected one lit, check marks, greyed items, separators and the arrows of
// sub-menus.
#pragma once

#include <QWidget>
#include <vector>

#include "device/screen/phone_theme.h"
#include "platform/shell_ui.h"

namespace orvane::device {

class PopupMenuWidget : public QWidget {
 public:
  PopupMenuWidget(const PhoneTheme& theme, std::vector<MenuItem> items);

  const std::vector<MenuItem>& items() const { return items_; }
  QSize PreferredSize() const;
  // The item under a point, -1 for none or a separator.
  int ItemAt(QPoint point) const;
  QRect ItemRect(int index) const;
  int Selected() const { return selected_; }
  void SetSelected(int index);
  // The next item that can be selected from `from` in direction step (+1
  // down, -1 up), wrapping around; -1 when there is none.
  int Step(int from, int step) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int ItemHeight(const MenuItem& item) const;

  const PhoneTheme theme_;
  std::vector<MenuItem> items_;
  int selected_ = -1;
};

}  // namespace orvane::device
