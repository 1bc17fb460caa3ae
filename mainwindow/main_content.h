// What the main window shows: the icon grid of the program's sections under
// the mode (or profile) in force. The call history and the contacts open in
// windows of their own.
#pragma once

#include <QWidget>
#include <string>

namespace orvane {

class TabGrid;

class MainContent : public QWidget {
 public:
  // scale: device pixels per layout pixel of the phone's screen.
  explicit MainContent(int scale);
  TabGrid& grid() const { return *grid_; }
  void SetModeTitle(const std::u16string& title);
  // The text shown, for checks.
  std::u16string ModeTitle() const;

 private:
  TabGrid* grid_;
};

}  // namespace orvane
