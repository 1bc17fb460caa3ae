/*
 * Shows the main window's content as two stacked pages: the tab grid and a list of the program's
 * own call history. Focus follows the page shown. Refresh reads the history from the CallLogAccess
 * given to SetHistory and keeps the 50 newest entries. Each entry becomes one line of kind symbol,
 * time and name or number, plus an indented line for its reason when there is one.
 */
#include "mainwindow/main_content.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QStackedLayout>
#include <algorithm>

#include "calllog/call_log_access.h"
#include "mainwindow/main_window_ids.h"
#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/tab_grid.h"

namespace orvane {
namespace {

constexpr size_t kShownCalls = 50;

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString TimeText(FileTime local) {
  // A zero time gives an empty text. Otherwise the day comes before the month: the 5th of March at
  // 14:07 reads 05.03 14:07.
  if (local == 0) return {};
  const SystemTime t = FileTimeToSystemTime(local);
  return QString::asprintf("%02u.%02u %02u:%02u", t.day, t.month, t.hour, t.minute);
}

const char16_t* KindSymbol(int kind) {
  switch (kind) {
    case kCallMissed:
      return u"✗";
    case kCallIncoming:
      return u"↙";
    default:
      // Every kind other than missed or incoming is shown as outgoing.
      return u"↗";
  }
}

}  // namespace

MainContent::MainContent(int scale) {
  setAutoFillBackground(true);
  pages_ = new QStackedLayout(this);
  grid_ = new TabGrid(scale, this);
  list_ = new QListWidget(this);
  list_->setWordWrap(true);
  list_->setFocusPolicy(Qt::StrongFocus);
  grid_->setProperty(kControlIdProperty, static_cast<uint>(kTabViewControl));
  grid_->setAccessibleName(Q(LoadString(40021)));
  list_->setProperty(kControlIdProperty, static_cast<uint>(kHistoryListControl));
  pages_->addWidget(grid_);
  pages_->addWidget(list_);
  pages_->setCurrentWidget(grid_);
  // The grid page is shown first. ShowTabs and ShowHistory move the focus proxy along with the
  // page, so focusing the content reaches the visible page.
  setFocusProxy(grid_);
}

void MainContent::SetModeTitle(const std::u16string& title) {
  grid_->SetTitleText(Q(title));
}

std::u16string MainContent::ModeTitle() const {
  return grid_->titleText().toStdU16String();
}

void MainContent::ShowTabs() {
  pages_->setCurrentWidget(grid_);
  setFocusProxy(grid_);
  grid_->setFocus(Qt::OtherFocusReason);
}

void MainContent::ShowHistory() {
  // The list is reloaded before its page is shown, so it is current when seen.
  Refresh();
  pages_->setCurrentWidget(list_);
  setFocusProxy(list_);
  list_->setFocus(Qt::OtherFocusReason);
}

bool MainContent::showingHistory() const {
  return pages_->currentWidget() == list_;
}

void MainContent::keyPressEvent(QKeyEvent* event) {
  // Back leaves the history for the grid.
  if (event->key() == Qt::Key_Escape && showingHistory()) {
    ShowTabs();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainContent::Refresh() {
  // The list is emptied first, so with no history set the page shows nothing.
  list_->clear();
  if (!history_) return;
  std::vector<CallEntry> entries;
  history_->ReadAllEntries(kOwnHistory, &entries);
  // Sorting newest first before cutting keeps the latest calls: 80 entries leave the 50 with the
  // highest start times.
  std::sort(entries.begin(), entries.end(),
            [](const CallEntry& a, const CallEntry& b) { return a.start > b.start; });
  if (entries.size() > kShownCalls) entries.resize(kShownCalls);
  for (const CallEntry& e : entries) {
    QString line = Q(KindSymbol(e.kind)) + ' ' + TimeText(e.start) + "  " +
                   Q(e.name.empty() ? e.number : e.name);
    if (!e.reason.empty()) line += "\n    " + Q(e.reason);
    list_->addItem(line);
  }
}

std::u16string MainContent::HistoryText() const {
  QString text;
  // Each item ends in a newline. An item with a reason keeps its own inner newline as well.
  for (int i = 0; i < list_->count(); ++i) text += list_->item(i)->text() + '\n';
  return text.toStdU16String();
}

}  // namespace orvane
