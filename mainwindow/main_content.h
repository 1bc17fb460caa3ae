// What the main window shows: the icon grid of the program's sections under
// the mode (or profile) in force, and, on its own page, the program's
// history of calls, newest first, each with the rule that decided it.
#pragma once

#include <QWidget>
#include <string>

class QListWidget;
class QStackedLayout;

namespace orvane {

class CallLogAccess;
class TabGrid;

class MainContent : public QWidget {
 public:
  // scale: device pixels per layout pixel of the phone's screen.
  explicit MainContent(int scale);
  TabGrid& grid() const { return *grid_; }
  void SetModeTitle(const std::u16string& title);
  // The history shown; null shows none. Refresh() reads it again.
  void SetHistory(CallLogAccess* history) { history_ = history; }
  void Refresh();
  void ShowTabs();
  void ShowHistory();
  bool showingHistory() const;
  // The texts shown, for checks.
  std::u16string ModeTitle() const;
  std::u16string HistoryText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QStackedLayout* pages_;
  TabGrid* grid_;
  QListWidget* list_;
  CallLogAccess* history_ = nullptr;
};

}  // namespace orvane
