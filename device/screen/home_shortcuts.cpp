/*
 * Turns the Start menu's shortcut files into program entries and draws one entry as a tile.
 * ReadStartMenu walks the Start menu folder and then its Programs folder. It reads each .lnk
 * target, splits it with SplitShortcutTarget into path and arguments, and sorts the result by
 * name. ShortcutTile only paints the name it is given.
 */
#include "device/screen/home_shortcuts.h"

#include <QPainter>
#include <algorithm>

#include "base/ascii.h"

namespace orvane::device {

// Leading spaces are skipped first. `  "\A B\p.exe" -x` gives the path `\A B\p.exe` and the
// arguments `-x`, and `p.exe -x y` gives `p.exe` and `-x y`. An unclosed quote makes the rest of
// the text the path.
HomeShortcut SplitShortcutTarget(std::u16string_view target) {
  HomeShortcut shortcut;
  while (!target.empty() && target.front() == u' ') target.remove_prefix(1);
  size_t end = 0;
  if (!target.empty() && target.front() == u'"') {
    const size_t close = target.find(u'"', 1);
    shortcut.path =
        std::u16string(target.substr(1, close == target.npos ? target.npos : close - 1));
    end = close == target.npos ? target.size() : close + 1;
  } else {
    // find returns npos when there is no space, and min clamps that to the size, so the whole text
    // becomes the path.
    end = std::min(target.find(u' '), target.size());
    shortcut.path = std::u16string(target.substr(0, end));
  }
  std::u16string_view rest = target.substr(end);
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  shortcut.arguments = std::u16string(rest);
  return shortcut;
}

std::vector<HomeShortcut> ReadStartMenu(FileSystem& files, const Shell& shell) {
  std::vector<HomeShortcut> shortcuts;
  for (const SpecialFolder folder : {SpecialFolder::StartMenu, SpecialFolder::Programs}) {
    const auto path = shell.SpecialFolderPath(folder);
    if (!path) continue;
    for (const std::u16string& name : FindFiles(files, JoinPath(*path, u"*.lnk"))) {
      const auto target = ReadShortcutTarget(files, JoinPath(*path, name));
      if (!target) continue;
      HomeShortcut shortcut = SplitShortcutTarget(*target);
      // A target with no program part, such as one that is empty, all spaces or just `""`, is
      // dropped.
      if (shortcut.path.empty()) continue;
      shortcut.name = std::u16string(StemOf(name));
      shortcuts.push_back(std::move(shortcut));
    }
  }
  // The stable sort keeps Start menu entries ahead of Programs entries, in listing order, among
  // names equal apart from case. The same name from both folders stays twice.
  std::stable_sort(shortcuts.begin(), shortcuts.end(), [](const auto& a, const auto& b) {
    return AsciiLowerCopy(a.name) < AsciiLowerCopy(b.name);
  });
  return shortcuts;
}

ShortcutTile::ShortcutTile(const PhoneTheme& theme, QString name)
    : theme_(theme), name_(std::move(name)) {
  setAccessibleName(name_);
}

void ShortcutTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const qreal icon = theme_.Px(34);
  // The badge is a square of 34 theme units, centred across the width and 2 units from the top. A
  // darker copy 1.5 units lower is painted first as its shadow.
  const QRectF badge((width() - icon) / 2, theme_.Px(2), icon, icon);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 30));
  painter.drawRoundedRect(badge.translated(0, theme_.Px(1.5)), theme_.Px(8.0), theme_.Px(8.0));
  painter.setBrush(theme_.window);
  painter.drawRoundedRect(badge, theme_.Px(8.0), theme_.Px(8.0));
  painter.setPen(theme_.accent);
  painter.setFont(theme_.Font(20, true));
  painter.drawText(badge, Qt::AlignCenter, name_.left(1).toUpper());
  painter.setPen(theme_.accentText);
  painter.setFont(theme_.Font(11));
  // The label runs from just below the badge to the bottom, and the name is cut with an ellipsis
  // to the tile's width.
  const QRectF label(0, badge.bottom() + theme_.Px(2), width(), height() - badge.bottom());
  painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                   painter.fontMetrics().elidedText(name_, Qt::ElideRight, width()));
}

}  // namespace orvane::device
