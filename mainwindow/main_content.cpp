#include "mainwindow/main_content.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "calllog/call_log_access.h"
#include "resources/string_table.h"

namespace orvane {
namespace {

constexpr size_t kShownCalls = 50;

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString TimeText(FileTime local) {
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
      return u"↗";
  }
}

}  // namespace

MainContent::MainContent() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  title_ = new QLabel(this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet("QLabel { background: #1f4e79; color: white; padding: 3px; }");
  list_ = new QListWidget(this);
  list_->setWordWrap(true);
  list_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(title_);
  layout->addWidget(list_, 1);
  setAutoFillBackground(true);
}

void MainContent::SetModeTitle(const std::u16string& title) {
  title_->setText(Q(title));
}

std::u16string MainContent::ModeTitle() const {
  return title_->text().toStdU16String();
}

void MainContent::Refresh() {
  list_->clear();
  if (!history_) return;
  std::vector<CallEntry> entries;
  history_->ReadAllEntries(kOwnHistory, &entries);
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
  for (int i = 0; i < list_->count(); ++i) text += list_->item(i)->text() + '\n';
  return text.toStdU16String();
}

}  // namespace orvane
