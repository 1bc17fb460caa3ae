/*
 * Shows the filtered call rows in a Qt list view hosted as a child window, and runs the menu
 * commands on them. CallHistoryList owns rows_, which HistoryRows builds from the log's entries
 * under filter_. HistoryRowsModel exposes each row to Qt as one tab-joined text for display and
 * accessibility, while HistoryListView and its Delegate measure and paint each row straight from
 * the same vector. Commands reach Command through Procedure as wm::kCommand, or from the row menu
 * opened by Enter, the menu key, a context click or a held press. Command tries the filters first,
 * then list-wide commands, then commands on the selected real row, and last those that need its
 * number. After any change to rows_, Changed resets the model so that heights and texts are
 * measured again; view_ is cleared whenever the control goes, and the members that use the view
 * check it first.
 */
#include "ui/call_history_list.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include "base/log.h"
#include "base/text.h"
#include "callerid/number_rules.h"
#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/number_chooser_rows.h"
#include "ui/number_dialogs.h"
#include "ui/qt_text.h"
#include "ui/row_pictures.h"
#include "ui/save_to_contacts.h"
#include "ui/screen_menus.h"
#include "ui/text_page.h"

namespace orvane {
namespace {

constexpr uint32_t kHistoryListName = 42305;
constexpr uint32_t kHistoryTextNoCalls = 40468;
constexpr uint32_t kHistoryTextAddedToBlacklist = 40448;
constexpr uint32_t kHistoryCaptionWarning = 40300;
constexpr uint32_t kHistoryTextUnknown = 40012;
constexpr uint32_t kHistoryTitleStatistics = 42306;
// How long a press on a row must last, in milliseconds, before the hold timer opens the row menu.
constexpr int kHistoryHoldMs = 600;
// The texts start this far right of the row's left edge, after the picture.
constexpr int kHistoryTextIndent = 21;

// Pairs a menu command with the filter it selects; kFilters is searched by command in
// IsListCommand, Command and SetFilter, and by filter in CheckFilter.
struct FilterCommand {
  uint32_t command;
  HistoryFilter filter;
};
// The first and last entries show every call of their source, so HistoryRows ignores their key
// kCallMissed and they differ only in source. CheckFilter checks each entry equal to filter_, so
// two equal entries would both show as checked.
constexpr FilterCommand kFilters[] = {
    {kCmdFilterAll, {kCallMissed, true, kPhoneCallLog}},
    {kCmdFilterMissed, {kCallMissed, false, kPhoneCallLog}},
    {kCmdFilterIncoming, {kCallIncoming, false, kPhoneCallLog}},
    {kCmdFilterOutgoing, {kCallOutgoing, false, kPhoneCallLog}},
    {kCmdFilterOwnHistory, {kCallMissed, true, kOwnHistory}},
};

// The commands, besides the filters, that IsListCommand reports as the list's own, so that the
// host passes them on.
constexpr uint32_t kListCommands[] = {
    kCmdReloadHistory,    kCmdTwoLineRows,    kCmdDeleteEntry, kCmdDeleteContactEntries,
    kCmdDeleteAllEntries, kCmdAddToBlacklist, kCmdCreateRule,  kCmdDial,
    kCmdDialWithIp,       kCmdEditAndDial,    kCmdComposeSms,  kCmdComposeWithSibling,
    kCmdSaveToContacts,   kCmdGoToContact,    kCmdStatistics,
};

// A cleaned copy of a number.
std::u16string Cleaned(std::u16string_view number) {
  // CleanNumber works in place, so the view is copied first and the caller's text is left as it
  // was.
  std::u16string cleaned(number);
  CleanNumber(&cleaned);
  return cleaned;
}

}  // namespace

// The rows as Qt's list sees them: one line of text a row, the lines of
// the drawing joined by tabs.
class HistoryRowsModel : public QAbstractListModel {
 public:
  HistoryRowsModel(CallHistoryList& list, QObject* parent)
      : QAbstractListModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent) const override {
    // A flat list: only the invalid root parent has rows, and no row has children.
    return parent.isValid() ? 0 : static_cast<int>(list_.rows().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Indexes past rows_ give an empty value instead of reading past the vector.
    if (!index.isValid() || static_cast<size_t>(index.row()) >= list_.rows().size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
      // The same tab-joined text serves display and accessibility; the delegate paints each row
      // from rows_ itself.
      return QText(list_.RowText(static_cast<size_t>(index.row())));
    }
    return {};
  }
  // The model keeps no copy of the rows, so a reset is how Qt learns that rows_ changed; the reset
  // also drops the current index, which is why callers select a row again afterwards.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  CallHistoryList& list_;
};

class HistoryListView : public QListView {
 public:
  HistoryListView(CallHistoryList& list, int scale) : list_(list), scale_(scale) {
    setProperty(kControlIdProperty, static_cast<uint>(kCallHistoryListControl));
    setAccessibleName(StringText(kHistoryListName));
    rows_ = new HistoryRowsModel(list_, this);
    setModel(rows_);
    setItemDelegate(new Delegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // One picture for each CallPicture value, drawn at the screen's scale; PaintRow clamps
    // row.picture to 0..3 before indexing them.
    for (int i = 0; i < 4; ++i) pictures_[i] = DrawCallPicture(i, scale_);
    // A single-shot timer: a press held on a row for kHistoryHoldMs opens the row menu at the
    // press point, and a release before then stops it.
    hold_ = new QTimer(this);
    hold_->setSingleShot(true);
    QObject::connect(hold_, &QTimer::timeout, [this] {
      held_ = true;
      // pressedAt_ is in viewport coordinates; it is mapped to the view's coordinates because
      // ShowRowMenu offsets its point by the control window's rectangle.
      list_.ShowRowMenu(viewport()->mapTo(this, pressedAt_));
    });
  }

  void Reset() { rows_->Reset(); }
  void Changed() {
    // Row heights may change (two-line rows): measure again.
    rows_->Reset();
  }
  int LineHeight() const { return fontMetrics().height(); }
  // Three lines in normal mode (name and date, number and duration, place) or two in two-line
  // mode, plus one when a rule decided the call; the placeholder row takes one. sizeHint and
  // PaintRow depend on this count agreeing with what is drawn.
  int Lines(const HistoryRow& row) const {
    if (row.empty) return 1;
    int lines = list_.twoLineRows() ? 2 : 3;
    if (!row.reason.empty()) ++lines;
    return lines;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int count = rows_->rowCount({});
    const int row = list_.SelectedRow();
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (count > 0) {
          const int step = event->key() == Qt::Key_Down ? 1 : -1;
          // Up and Down wrap: with 5 rows, Down on row 4 gives (4+1+5)%5 = 0 and Up on row 0 gives
          // (0-1+5)%5 = 4. With no current row, either key selects row 0.
          list_.SelectRow(row < 0 ? 0 : (row + step + count) % count);
        }
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      // Enter and the menu key open the row menu at the centre of the current row, mapped from
      // viewport to view coordinates, and only when a row is current.
      case Qt::Key_Menu:
        if (row >= 0) {
          list_.ShowRowMenu(viewport()->mapTo(this, visualRect(currentIndex()).center()));
        }
        return;
      default:
        // Other keys get the list view's own handling.
        QListView::keyPressEvent(event);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    held_ = false;
    pressedAt_ = event->position().toPoint();
    // The base handler runs first so that it makes the pressed row current, the row ShowRowMenu
    // then acts on; the timer starts only when the press lands on a row.
    QListView::mousePressEvent(event);
    if (indexAt(pressedAt_).isValid()) hold_->start(kHistoryHoldMs);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Stopping the timer here keeps a short tap from opening the menu.
    hold_->stop();
    QListView::mouseReleaseEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    // ShowRowMenu acts on the selected row, so the row under the pointer is selected first. The
    // event is accepted even off the rows, so nothing else handles it.
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
      list_.SelectRow(index.row());
      list_.ShowRowMenu(viewport()->mapTo(this, event->pos()));
    }
    event->accept();
  }

 private:
  class Delegate : public QStyledItemDelegate {
   public:
    explicit Delegate(HistoryListView& view) : QStyledItemDelegate(&view), view_(view) {}
    // The height is Lines times the font height plus 4·scale of padding, 2·scale above the text
    // and the rest below; the width follows the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      const auto& rows = view_.list_.rows();
      const int lines = static_cast<size_t>(index.row()) < rows.size()
                            ? view_.Lines(rows[static_cast<size_t>(index.row())])
                            : 1;
      return {option.rect.width(), lines * view_.LineHeight() + 4 * view_.scale_};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
      // The row is reached without const so that Description, called while painting, can store the
      // area text it looks up in the row.
      auto& rows = const_cast<std::vector<HistoryRow>&>(view_.list_.rows());
      if (static_cast<size_t>(index.row()) >= rows.size()) return;
      HistoryRow& row = rows[static_cast<size_t>(index.row())];
      view_.PaintRow(p, option, row);
    }

   private:
    HistoryListView& view_;
  };

  void PaintRow(QPainter* p, const QStyleOptionViewItem& option, HistoryRow& row) const {
    const QRect r = option.rect;
    const int s = scale_;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    // Measured and drawn in the same font.
    p->setFont(option.font);
    p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    const QColor ink =
        selected ? option.palette.highlightedText().color() : option.palette.text().color();
    QColor dim = ink;
    // dim is the same ink at alpha 160 of 255, used for the secondary lines and the placeholder.
    dim.setAlpha(160);
    const QFontMetrics metrics(option.font);
    const int lineHeight = LineHeight();
    // Texts start kHistoryTextIndent·scale from the left, past the picture drawn at 2·scale, and
    // stop 2·scale before the right edge; at scale 2 they start 42 pixels in.
    const int top = r.top() + 2 * s;
    const int left = r.left() + kHistoryTextIndent * s;
    const int width = std::max(0, r.right() - 2 * s - left);
    // Draws text line n of the row: the right text is right-aligned in its own width, capped to
    // the line and elided at its start, and the left text is elided at its end in the room that
    // remains.
    const auto line = [&](int n, const QString& leftText, const QString& rightText,
                          const QColor& colour) {
      const QRect area(left, top + n * lineHeight, width, lineHeight);
      // Advances are rounded: a pixel more keeps a text that fits from
      // being cut.
      const int rightWidth =
          rightText.isEmpty() ? 0 : std::min(metrics.horizontalAdvance(rightText) + 1, width);
      p->setPen(colour);
      if (!rightText.isEmpty()) {
        p->drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                    metrics.elidedText(rightText, Qt::ElideLeft, rightWidth));
      }
      // With a right text a 4·scale gap separates the two texts: for a 200-pixel line, a right
      // advance of 59 and scale 1, rightWidth is 60 and leftWidth is 200-60-4 = 136.
      const int leftWidth = std::max(0, width - rightWidth - (rightText.isEmpty() ? 0 : 4 * s));
      p->drawText(QRect(area.left(), area.top(), leftWidth, area.height()),
                  Qt::AlignLeft | Qt::AlignVCenter,
                  metrics.elidedText(leftText, Qt::ElideRight, leftWidth));
    };
    // The placeholder row shows only its dim text, with no picture.
    if (row.empty) {
      line(0, StringText(kHistoryTextNoCalls), {}, dim);
    } else {
      p->drawPixmap(r.left() + 2 * s, top, pictures_[std::clamp(row.picture, 0, 3)]);
      // Without a clock, dates are compared against a default SystemTime instead of the current
      // local time.
      const SystemTime today = list_.context_.base.platform.clock
                                   ? list_.context_.base.platform.clock->LocalTime()
                                   : SystemTime{};
      const QString date = QText(HistoryDateText(row.start, today));
      const QString duration = QText(HistoryDurationText(row.duration));
      const QString number =
          QText(row.number) + (row.label.empty() ? QString() : ' ' + QText(row.label));
      const QString place = QText(list_.Description(row));
      int next = 0;
      // In two-line mode the duration goes in brackets after the date and the place moves to the
      // right of the number; otherwise each takes its own place over three lines.
      if (list_.twoLineRows()) {
        line(next++, QText(row.name), date + '[' + duration + ']', ink);
        line(next++, number, place, dim);
      } else {
        line(next++, QText(row.name), date, ink);
        line(next++, number, duration, ink);
        line(next++, place, {}, dim);
      }
      // The deciding rule goes on the line after the others, in italics, and the row's font is set
      // back after it.
      if (!row.reason.empty()) {
        QFont small = option.font;
        small.setItalic(true);
        p->setFont(small);
        line(next, QStringLiteral("→ ") + QText(row.reason), {}, dim);
        p->setFont(option.font);
      }
    }
    // A separator in the palette's mid colour closes each row along its bottom edge.
    p->setPen(option.palette.mid().color());
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->restore();
  }

  CallHistoryList& list_;
  int scale_;
  HistoryRowsModel* rows_;
  QPixmap pictures_[4];
  QTimer* hold_;
  QPoint pressedAt_;
  bool held_ = false;
};

// The filter's key kCallMissed counts only when allCalls is false; the IP number setting is passed
// to actions_ for dialing with a prefix.
CallHistoryList::CallHistoryList(const CallHistoryContext& context, bool allCalls)
    : context_(context),
      filter_{kCallMissed, allCalls, kPhoneCallLog},
      actions_(context.base.platform, context.base.settings->IPNumber) {}

CallHistoryList::~CallHistoryList() {
  // The menu bar goes first, then the control with its rows.
  DestroyMenuBar();
  DestroyControl();
}

bool CallHistoryList::IsListCommand(uint32_t command) {
  for (const FilterCommand& f : kFilters) {
    if (f.command == command) return true;
  }
  return std::find(std::begin(kListCommands), std::end(kListCommands), command) !=
         std::end(kListCommands);
}

bool CallHistoryList::CreateControl(WindowHandle host) {
  WindowSystem* windows = context_.base.platform.windows;
  // Nothing is made when there is no window system or a control already exists; the result then
  // says whether a control exists.
  if (!windows || control_ != kNoWindow) return control_ != kNoWindow;
  // The scale is the whole number of 96-pixel-per-inch steps, at least 1: 192 gives 2, 144 gives 1
  // and 72 gives 1.
  const int scale = std::max(1, windows->PixelsPerInch() / 96);
  view_ = new HistoryListView(*this, scale);
  const Rect client = windows->ClientRect(host);
  WindowSpec spec;
  spec.className = kCallHistoryListClass;
  spec.style = wm::kStyleChild | wm::kStyleVisible;
  spec.rect = client;
  spec.parent = host;
  // The view is handed to the window system as the control's widget, and the control's messages go
  // to Procedure.
  control_ = windows->CreateWindow(spec, view_, [this](const Message& m) { return Procedure(m); });
  if (control_ == kNoWindow) {
    view_ = nullptr;
    LogDebug("orvane.ui", "the call history's list cannot be made");
    return false;
  }
  // Rows are read only once the view exists, so the model reset and the selection of row 0 reach
  // it.
  Reload();
  return true;
}

void CallHistoryList::DestroyControl() {
  if (control_ == kNoWindow) return;
  // The view reads rows_ directly, so the rows are emptied and the model reset before the view
  // goes.
  rows_.clear();
  if (view_) view_->Reset();
  const WindowHandle control = control_;
  // control_ and view_ are cleared before DestroyWindow, so a kDestroy arriving during the
  // destruction no longer matches control_.
  control_ = kNoWindow;
  view_ = nullptr;
  if (context_.base.platform.windows) context_.base.platform.windows->DestroyWindow(control);
}

WindowHandle CallHistoryList::MakeMenuBar(WindowHandle host) {
  ShellUi* shell = context_.base.platform.shellUi;
  if (!shell) return kNoWindow;
  // An earlier menu bar and menu are destroyed first, so a repeated call leaves only one of each.
  DestroyMenuBar();
  menu_ = BuildHistoryMenu(*shell);
  // Dialing with the IP prefix is offered only when a prefix is set, and composing with the
  // sibling only when actions_ reports one.
  shell->EnableMenuItem(menu_, kCmdDialWithIp, !context_.base.settings->IPNumber.empty());
  shell->EnableMenuItem(menu_, kCmdComposeWithSibling, actions_.HasSibling());
  // The left soft key sends kCmdDial directly; the right one opens menu_.
  menuBar_ = shell->CreateMenuBar(host, SoftKey{ScreenMenuText(kMenuTextCall), kCmdDial},
                                  SoftKey{ScreenMenuText(kMenuTextMenu), 0, menu_});
  // The filter and two-line check marks need menu_, so they are set once it exists.
  CheckFilter();
  shell->CheckMenuItem(menu_, kCmdTwoLineRows, twoLineRows());
  return menuBar_;
}

void CallHistoryList::DestroyMenuBar() {
  ShellUi* shell = context_.base.platform.shellUi;
  WindowSystem* windows = context_.base.platform.windows;
  // The handles are reset even when the platform parts are missing, so a second call does nothing.
  if (menuBar_ != kNoWindow && windows) windows->DestroyWindow(menuBar_);
  menuBar_ = kNoWindow;
  if (menu_ && shell) shell->DestroyMenu(menu_);
  menu_ = 0;
}

WindowHandle CallHistoryList::host() const {
  WindowSystem* windows = context_.base.platform.windows;
  // The host is the control window's parent, or none when there is no control or window system.
  return control_ != kNoWindow && windows ? windows->Parent(control_) : kNoWindow;
}

int64_t CallHistoryList::Procedure(const Message& message) {
  WindowSystem& windows = *context_.base.platform.windows;
  switch (message.message) {
    case wm::kCommand:
      // The command id is in the low word of wParam.
      Command(wm::LowWord(message.wParam));
      return 0;
    case wm::kSetFocus:
      // Focus given to the control window is passed on to the Qt view, so keys reach
      // keyPressEvent.
      if (view_) view_->setFocus(Qt::OtherFocusReason);
      return 0;
    case wm::kDestroy:
      // Gone with its host (its widget with it).
      if (message.window == control_) {
        control_ = kNoWindow;
        view_ = nullptr;
      }
      return 0;
    default:
      return windows.DefaultProcedure(message);
  }
}

bool CallHistoryList::twoLineRows() const {
  // Two-line mode is kept as one bit of the DeleteCallLog setting; kCmdTwoLineRows toggles it.
  return (context_.base.settings->DeleteCallLog & kTwoLineHistoryRows) != 0;
}

int CallHistoryList::SelectedRow() const {
  // Gives -1 when there is no view or no current row.
  return view_ && view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
}

void CallHistoryList::SelectRow(int row) {
  if (!view_) return;
  const QModelIndex index = view_->model()->index(row, 0);
  // A row out of range gives an invalid index and is ignored, as SelectRow(0) is when the model
  // has no rows.
  if (!index.isValid()) return;
  view_->setCurrentIndex(index);
  view_->scrollTo(index);
}

const std::u16string& CallHistoryList::Description(HistoryRow& row) {
  // Looked up until the database gives a text: it may still be loading.
  if (!row.description || row.description->empty()) {
    // An unset or empty description is looked up again on every draw or RowText call. The returned
    // reference points into the row, so it lasts only as long as the row.
    row.description = AreaDescriptionOf(context_.base.areas, row.number);
  }
  return *row.description;
}

std::u16string CallHistoryList::RowText(size_t index) {
  if (index >= rows_.size()) return {};
  HistoryRow& row = rows_[index];
  // The placeholder row has only the no-calls text.
  if (row.empty) return std::u16string(LoadString(kHistoryTextNoCalls));
  const SystemTime today =
      context_.base.platform.clock ? context_.base.platform.clock->LocalTime() : SystemTime{};
  std::u16string number = row.number;
  if (!row.label.empty()) number += u" " + row.label;
  // Fields in order: name, date, number with its label, duration, then the place and the reason
  // only when they are not empty, such as "name\tdate\t+123 Mobile\t01:02".
  std::u16string text = row.name + u"\t" + HistoryDateText(row.start, today) + u"\t" + number +
                        u"\t" + HistoryDurationText(row.duration);
  if (const std::u16string& place = Description(row); !place.empty()) text += u"\t" + place;
  if (!row.reason.empty()) text += u"\t" + row.reason;
  return text;
}

void CallHistoryList::Reload() {
  std::vector<CallEntry> entries;
  // The read's result is only logged; entries are used as they stand, and HistoryRows turns an
  // empty vector into the single placeholder row.
  if (context_.log && context_.log->ReadAllEntries(filter_.source, &entries) < 0) {
    LogDebug("orvane.ui", "the call history cannot be read");
  }
  rows_ = HistoryRows(entries, filter_);
  // The model is reset before selecting, since the reset drops the current index.
  Changed();
  SelectRow(0);
}

void CallHistoryList::Changed() {
  if (view_) view_->Changed();
}

void CallHistoryList::SetFilter(uint32_t command) {
  for (const FilterCommand& f : kFilters) {
    // A command matching no filter leaves filter_ as it was, and the list is still checked and
    // reloaded.
    if (f.command == command) filter_ = f.filter;
  }
  CheckFilter();
  Reload();
}

void CallHistoryList::CheckFilter() {
  ShellUi* shell = context_.base.platform.shellUi;
  if (!shell || !menu_) return;
  for (const FilterCommand& f : kFilters) {
    shell->CheckMenuItem(menu_, f.command, f.filter == filter_);
  }
}

void CallHistoryList::Command(uint32_t command) {
  // Filter commands are handled first and need no selected row.
  for (const FilterCommand& f : kFilters) {
    if (f.command == command) {
      SetFilter(command);
      return;
    }
  }
  switch (command) {
    case kCmdReloadHistory:
      Reload();
      return;
    case kCmdTwoLineRows:
      // The toggled bit is saved at once, and the menu's check mark is updated to match.
      context_.base.settings->DeleteCallLog ^= kTwoLineHistoryRows;
      context_.base.settings->Save();
      if (context_.base.platform.shellUi && menu_) {
        context_.base.platform.shellUi->CheckMenuItem(menu_, kCmdTwoLineRows, twoLineRows());
      }
      {
        // The current row is saved before Changed resets the model and loses it, then selected
        // again, or row 0 when there was none.
        const int row = SelectedRow();
        Changed();
        SelectRow(std::max(row, 0));
      }
      return;
    case kCmdDeleteAllEntries: {
      std::vector<size_t> all;
      // Every index, from last to first; DeleteRows sorts them again and skips the placeholder.
      for (size_t i = rows_.size(); i-- > 0;) all.push_back(i);
      DeleteRows(all);
      return;
    }
    default:
      break;
  }
  // The commands below need a selected real row; the placeholder and out-of-range selections end
  // here.
  const int selected = SelectedRow();
  if (selected < 0 || static_cast<size_t>(selected) >= rows_.size()) return;
  // The row is copied, so the copy stays valid whatever the command does to rows_.
  const HistoryRow row = rows_[static_cast<size_t>(selected)];
  if (row.empty) return;
  switch (command) {
    case kCmdDeleteEntry:
      DeleteRows({static_cast<size_t>(selected)});
      return;
    case kCmdDeleteContactEntries:
      DeleteRows(RowsOfCorrespondent(rows_, static_cast<size_t>(selected)));
      return;
    case kCmdStatistics:
      ShowStatistics(static_cast<size_t>(selected));
      return;
    default:
      break;
  }
  // The remaining commands all act on the number, so a row without one ends here.
  if (row.number.empty()) return;
  switch (command) {
    case kCmdDial:
      actions_.Dial(row.number);
      return;
    case kCmdDialWithIp:
      actions_.DialWithIpPrefix(row.number);
      return;
    case kCmdEditAndDial:
      EditAndDial(context_.base.platform, host(), actions_, row.number);
      return;
    case kCmdComposeSms:
      actions_.ComposeSms(row.number, row.name);
      return;
    case kCmdComposeWithSibling:
      actions_.ComposeWithSibling(row.number, row.name);
      return;
    case kCmdAddToBlacklist:
      AddToBlacklist(row);
      return;
    case kCmdCreateRule:
      if (context_.createRule) context_.createRule(row.number);
      return;
    case kCmdSaveToContacts:
      SaveNumberToContacts(context_.base, host(), row.number);
      return;
    case kCmdGoToContact:
      GoToContact(row);
      return;
    default:
      // An unhandled command is only logged.
      LogDebug("orvane.ui", "call history: command " + std::to_string(command) + " unknown");
      return;
  }
}

void CallHistoryList::DeleteRows(const std::vector<size_t>& which) {
  if (which.empty()) return;
  // lowest starts at the row count, meaning that no row has been deleted yet.
  size_t lowest = rows_.size();
  // Last row first, so that the positions still to go stay where they are.
  std::vector<size_t> order = which;
  // Sorted into descending order, so erasing a row never shifts the rows still to go.
  std::sort(order.rbegin(), order.rend());
  for (const size_t i : order) {
    // Out-of-range indexes and the placeholder are skipped.
    if (i >= rows_.size() || rows_[i].empty) continue;
    // A failed deletion in the log is logged, but the row still leaves the list.
    if (context_.log && !context_.log->DeleteEntry(rows_[i].id, filter_.source)) {
      LogDebug("orvane.ui",
               "call history: record " + std::to_string(rows_[i].id) + " was not deleted");
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
    lowest = std::min(lowest, i);
  }
  // When every row is gone, the placeholder row is put back, so the list is never empty.
  if (rows_.empty()) rows_ = HistoryRows({}, filter_);
  Changed();
  // With 5 rows, deleting rows 2 and 3 leaves 3 and selects row 1, the one above the lowest
  // deleted; deleting row 0 selects row 0.
  if (const auto next = RowAfterDeletion(rows_.size(), lowest)) {
    SelectRow(static_cast<int>(*next));
  }
}

void CallHistoryList::AddToBlacklist(const HistoryRow& row) {
  RuleStore& rules = *context_.base.rules;
  bool added = false;
  {
    // The rule store is locked only while the blacklist is read and changed; saving happens after
    // the lock is released.
    RuleStore::EditLock lock(rules);
    GroupRule& blacklist = rules.blacklist();
    const std::u16string listed = GroupRule::ListedForm(row.number);
    // A number with no listed form counts as known, as does one whose listed form is already on
    // the blacklist; neither is added.
    const bool known = listed.empty() ||
                       std::any_of(blacklist.numbers.begin(), blacklist.numbers.end(),
                                   [&listed](const ListedNumber& n) { return n.number == listed; });
    if (!known) {
      // The entry is named after the row's name, or after the number when the row has no name.
      blacklist.AddNumber(row.name.empty() ? row.number : row.name, row.number);
      added = true;
    }
  }
  // SaveRules gives 1 on success; the save happens only when a number was added.
  if (added && rules.SaveRules() != 1) LogDebug("orvane.ui", "the blacklist was not saved");
  if (ShellUi* shell = context_.base.platform.shellUi) {
    shell->MessageBox(host(), LoadString(kHistoryTextAddedToBlacklist),
                      LoadString(kHistoryCaptionWarning),
                      kMessageBoxOk | kMessageBoxIconInformation);
  }
}

void CallHistoryList::ShowStatistics(size_t selected) {
  ContactCache* cache = context_.base.contacts;
  std::optional<int32_t> contactOfSelected;
  if (cache) {
    // The selected number's contact is looked up under the cache's lock.
    std::lock_guard lock(cache->Lock());
    const std::u16string number = Cleaned(rows_[selected].number);
    if (const Contact* c = cache->FindContactByNumber(number, static_cast<int>(number.size()))) {
      contactOfSelected = c->id;
    }
  }
  const std::u16string selectedNumber = Cleaned(rows_[selected].number);
  // Without a contact, rows are matched by ContactNumberKey of the cleaned number with 8, compared
  // with the same key of the selected number.
  const int32_t selectedKey = ContactNumberKey(selectedNumber, 8);
  // When the selected number belongs to a contact, a row counts when its number finds that same
  // contact, so different numbers of one contact count together; otherwise the keys are compared.
  const auto same = [&](const HistoryRow& row) {
    const std::u16string number = Cleaned(row.number);
    if (contactOfSelected && cache) {
      std::lock_guard lock(cache->Lock());
      const Contact* c = cache->FindContactByNumber(number, static_cast<int>(number.size()));
      return c && c->id == *contactOfSelected;
    }
    return ContactNumberKey(number, 8) == selectedKey;
  };
  // Gives a name from the contacts when the selected row has none, or empty when there is no cache
  // or no contact.
  const auto nameOf = [cache](std::u16string_view raw) -> std::u16string {
    if (!cache) return {};
    const std::u16string number = Cleaned(raw);
    std::lock_guard lock(cache->Lock());
    const Contact* c = cache->FindContactByNumber(number, static_cast<int>(number.size()));
    return c ? c->name : std::u16string();
  };
  HistoryStatistics statistics =
      CorrespondentStatistics(rows_, selected, same, nameOf, LoadString(kHistoryTextUnknown));
  // The phone's log does not know why a call rang or was blocked: the
  // program's own history does.
  if (filter_.source == kPhoneCallLog && context_.log) {
    std::vector<CallEntry> own;
    // Rules are added only when the program's own history yields entries; all of them are taken,
    // then matched to the correspondent by same.
    if (context_.log->ReadAllEntries(kOwnHistory, &own) > 0) {
      AddDecidingRules(&statistics, HistoryRows(own, {kCallMissed, true, kOwnHistory}), same);
    }
  }
  ShowTextPage(context_.base.platform, host(), kHistoryTitleStatistics, StatisticsText(statistics));
}

void CallHistoryList::GoToContact(const HistoryRow& row) {
  ContactCache* cache = context_.base.contacts;
  if (!cache) return;
  int32_t id = 0;
  {
    const std::u16string number = Cleaned(row.number);
    std::lock_guard lock(cache->Lock());
    const Contact* c = cache->FindContactByNumber(number, static_cast<int>(number.size()));
    // Numbers without a contact, and contacts stored on the SIM, show no card.
    if (!c || (c->flags & kContactSimEntry)) return;
    id = c->id;
  }
  // The card is shown after the cache's lock is released.
  cache->ShowContactCard(id);
}

void CallHistoryList::ShowRowMenu(QPoint at) {
  ShellUi* shell = context_.base.platform.shellUi;
  WindowSystem* windows = context_.base.platform.windows;
  const int selected = SelectedRow();
  // The menu needs the shell, the window system, the view and a selected real row.
  if (!shell || !windows || !view_ || selected < 0 || rows_[static_cast<size_t>(selected)].empty) {
    return;
  }
  const MenuHandle menu = BuildHistoryRowMenu(*shell);
  // The same items are enabled as in the soft-key menu.
  shell->EnableMenuItem(menu, kCmdDialWithIp, !context_.base.settings->IPNumber.empty());
  shell->EnableMenuItem(menu, kCmdComposeWithSibling, actions_.HasSibling());
  // The point at is in the view's coordinates; it is offset by the control window's rectangle to
  // place the menu.
  const Rect window = windows->WindowRect(control_);
  // The command comes back here, not to the host.
  const uint32_t chosen = shell->TrackPopupMenu(
      menu, kTrackReturnCommand, {window.left + at.x(), window.top + at.y()}, host());
  // The menu is destroyed before the command runs; 0 means that nothing was chosen.
  shell->DestroyMenu(menu);
  if (chosen != 0) Command(chosen);
}

}  // namespace orvane
