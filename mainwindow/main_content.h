// What the main window shows: the mode (or profile) in force as its title,
// and the program's own history of calls, newest first, each with the
// reason the program gave it (the rule that decided).
#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QListWidget;

namespace orvane {

class CallLogAccess;

class MainContent : public QWidget {
 public:
  MainContent();
  void SetModeTitle(const std::u16string& title);
  // The history shown; null shows none. Refresh() reads it again.
  void SetHistory(CallLogAccess* history) { history_ = history; }
  void Refresh();
  // The texts shown, for checks.
  std::u16string ModeTitle() const;
  std::u16string HistoryText() const;

 private:
  QLabel* title_;
  QListWidget* list_;
  CallLogAccess* history_ = nullptr;
};

}  // namespace orvane
