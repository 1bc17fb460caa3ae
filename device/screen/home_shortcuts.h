// The shortcuts the home screen offers: the Start menu's shortcut files
// (its folder and its "Programs" folder), each a program to start.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "device/screen/phone_theme.h"
#include "platform/file_system.h"
#include "platform/shell.h"

namespace orvane::device {

// The class of the home screen's shortcut windows (their text the name).
inline constexpr char16_t kHomeShortcutClass[] = u"HomeShortcut";

struct HomeShortcut {
  std::u16string name;       // the file name without ".lnk"
  std::u16string path;       // the program's device path
  std::u16string arguments;  // what follows the path, if anything
  friend bool operator==(const HomeShortcut&, const HomeShortcut&) = default;
};

// Splits a shortcut's target into the program (in double quotes, or up to
// the first space) and its arguments.
HomeShortcut SplitShortcutTarget(std::u16string_view target);

// The readable shortcuts of the Start menu and its "Programs" folder, by
// name without regard to letter case.
std::vector<HomeShortcut> ReadStartMenu(FileSystem& files, const Shell& shell);

// One shortcut on the home screen: a tile with the program's first letter
// and its name under it.
class ShortcutTile : public QWidget {
 public:
  ShortcutTile(const PhoneTheme& theme, QString name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const PhoneTheme theme_;
  const QString name_;
};

}  // namespace orvane::device
