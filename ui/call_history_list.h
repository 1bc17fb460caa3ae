// The call-history list: the calls of the phone's call log (all, missed,
// incoming or outgoing) or of the program's own history, newest first,
// each with its picture, name, date, number and label, duration and place,
// and for the program's own history the rule that decided the call. Its
// control is a child window of a host window (CallHistoryHost), which
// gives it the soft keys: "Вызов" dials the selected number, "Меню" holds
// the filters and every command on the selected row; Enter (or holding a
// row) opens the row's menu.
//
// Commands reach the control's window as wm::kCommand (others post 40364
// to have it reload). UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calllog/call_log_access.h"
#include "ui/call_history_rows.h"
#include "ui/contacts_view.h"

namespace orvane {

inline constexpr uint16_t kCallHistoryListControl = 1001;
inline constexpr char16_t kCallHistoryListClass[] = u"HistoryList";
inline constexpr uint32_t kCmdReloadHistory = 40364;

struct CallHistoryContext {
  // The platform, settings, contacts, rules and area database.
  ContactsViewContext base;
  CallLogAccess* log = nullptr;
  // Opens the number-rule editor on a new rule for the number.
  std::function<void(std::u16string_view number)> createRule;
};

class HistoryListView;

class CallHistoryList {
 public:
  // allCalls: the list opens on every call of the phone's call log,
  // otherwise on its missed calls.
  CallHistoryList(const CallHistoryContext& context, bool allCalls);
  ~CallHistoryList();
  CallHistoryList(const CallHistoryList&) = delete;
  CallHistoryList& operator=(const CallHistoryList&) = delete;

  // Makes the list control in the host window's client area; false when it
  // cannot be made.
  bool CreateControl(WindowHandle host);
  // Empties and destroys the control (its host stays).
  void DestroyControl();
  WindowHandle control() const { return control_; }
  // The soft keys of the host window for the list.
  WindowHandle MakeMenuBar(WindowHandle host);
  // Gives the menu bar back (the host is taken back by its program).
  void DestroyMenuBar();

  // Whether the list handles the command (the host passes them on).
  static bool IsListCommand(uint32_t command);
  // Runs a command of the menus on the selected row.
  void Command(uint32_t command);
  // Reads the calls again with the current filter.
  void Reload();

  const std::vector<HistoryRow>& rows() const { return rows_; }
  const HistoryFilter& filter() const { return filter_; }
  int SelectedRow() const;
  void SelectRow(int row);
  // The row texts as the list shows them (lines joined by tabs).
  std::u16string RowText(size_t row);
  bool twoLineRows() const;

 private:
  friend class HistoryListView;
  int64_t Procedure(const Message& message);
  void SetFilter(uint32_t command);
  void CheckFilter();
  void Changed();
  void DeleteRows(const std::vector<size_t>& which);
  void AddToBlacklist(const HistoryRow& row);
  void ShowStatistics(size_t row);
  void GoToContact(const HistoryRow& row);
  void ShowRowMenu(QPoint at);
  // The area text of a row, looked up when it is first drawn.
  const std::u16string& Description(HistoryRow& row);
  WindowHandle host() const;

  CallHistoryContext context_;
  HistoryFilter filter_;
  std::vector<HistoryRow> rows_;
  PhoneActions actions_;
  WindowHandle control_ = kNoWindow;
  WindowHandle menuBar_ = kNoWindow;
  MenuHandle menu_ = 0;
  HistoryListView* view_ = nullptr;  // owned by the window system
};

}  // namespace orvane
