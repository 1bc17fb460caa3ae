/*
 * NumberChooser is a PhoneDialog whose surface holds a ChooserHeader above a NumberList. The list,
 * its model and its Delegate all read the dialog's rows_ by reference, so that vector must not
 * change while the list exists. A tap on a picture square reaches Command through the list's
 * command callback. Holding a row, Enter, "#" or a context menu reach ShowMenu through the menu
 * callback. Both act on SelectedNumber through actions_, and OnMessage routes the Talk key and
 * menu commands into the same Command.
 */
#include "ui/number_chooser.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/dialog_surface.h"
#include "ui/number_dialogs.h"
#include "ui/qt_text.h"
#include "ui/row_pictures.h"
#include "ui/screen_menus.h"

namespace orvane {
namespace {

constexpr uint32_t kChooserTitle = 42301;
constexpr uint32_t kChooserListName = 42312;
// A press held this long on a row opens the menu instead of acting as a tap.
constexpr int kChooserHoldMs = 600;

// The sibling program's name for its menu item: its file name without the
// extension.
std::u16string ProgramName(std::u16string_view path) {
  // Both kinds of slash are accepted. "dir/tool.exe" gives "tool", "a.b.exe" gives "a.b", and a
  // leading dot as in ".rc" keeps the whole name.
  const size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::u16string(name);
}

// The header: the entry's name, word-wrapped, and its photo at the right end.
class ChooserHeader : public QWidget {
 public:
  ChooserHeader(const QString& name, QPixmap photo, int scale, QWidget* parent)
      : QWidget(parent), name_(name), photo_(std::move(photo)), scale_(scale) {
    setProperty(kControlIdProperty, static_cast<uint>(kChooserHeaderControl));
    setProperty(kControlTextProperty, name_);
    setAccessibleName(name_);
    setFixedHeight(40 * scale_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    int right = width();
    if (!photo_.isNull()) {
      // The photo is fitted, keeping its aspect ratio, into a square of side height - 2 at the
      // right edge. The name then stops 2 scale units left of that square.
      const int side = height() - 2;
      const QSize fitted = photo_.size().scaled(side, side, Qt::KeepAspectRatio);
      const QRect square(width() - 1 - side, 1, side, side);
      p.drawPixmap(QRect(square.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted),
                   photo_);
      right = square.left() - 2 * scale_;
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().text().color());
    // The name starts 5 scale units in; the width is clamped at 0 for a header narrower than that.
    p.drawText(QRect(5 * scale_, 0, std::max(0, right - 5 * scale_), height()),
               Qt::AlignVCenter | Qt::TextWordWrap, name_);
    p.setPen(palette().mid().color());
    p.drawLine(0, height() - 1, width(), height() - 1);
  }

 private:
  QString name_;
  QPixmap photo_;
  int scale_;
};

class ChooserRowsModel : public QAbstractListModel {
 public:
  ChooserRowsModel(const std::vector<ChooserRow>& rows, QObject* parent)
      : QAbstractListModel(parent), rows_(rows) {}
  int rowCount(const QModelIndex& parent) const override {
    // A flat list: only the invalid root index has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= rows_.size()) return {};
    const ChooserRow& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      QString text = QText(row.number);
      // Only the display role is answered. The Delegate paints each row itself from rows_.
      if (!row.description.empty()) text += '\t' + QText(row.description);
      return text;
    }
    return {};
  }

 private:
  // Refers to the dialog's own vector, which must outlive the model.
  const std::vector<ChooserRow>& rows_;
};

}  // namespace

// The list of numbers: two lines a row with the four picture squares at
// its left.
class NumberList : public QListView {
 public:
  NumberList(const std::vector<ChooserRow>& rows, int scale, QWidget* parent)
      : QListView(parent), rows_(rows), scale_(scale) {
    setProperty(kControlIdProperty, static_cast<uint>(kChooserListControl));
    setAccessibleName(StringText(kChooserListName));
    setModel(new ChooserRowsModel(rows_, this));
    setItemDelegate(new Delegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    // The pictures are made in the order dial, IP, SMS, sibling, matching where paint draws them
    // and where PictureAt tests for them.
    for (int i = 0; i < 4; ++i) {
      pictures_[i] = DrawActionPicture(static_cast<ActionPicture>(i), scale_);
    }
    hold_ = new QTimer(this);
    hold_->setSingleShot(true);
    // Marks the press as held so the release that follows neither selects a row nor runs a picture
    // command.
    QObject::connect(hold_, &QTimer::timeout, [this] {
      held_ = true;
      if (menu) menu(pressedAt_);
    });
  }

  std::function<void(uint32_t command)> command;
  // The menu asked for at a point of the viewport.
  std::function<void(QPoint at)> menu;
  bool showIp = false;
  bool showSibling = false;

  int SelectedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
  void SelectRow(int row) {
    const QModelIndex index = model()->index(row, 0);
    if (index.isValid()) setCurrentIndex(index);
  }
  int RowHeight() const { return 2 * fontMetrics().height() + 3; }
  // The picture square at a point of a row (relative to the row's top
  // left), as its command; 0 for none.
  uint32_t PictureAt(QPoint inRow) const {
    // At scale 1 with a font 14 high, a row is 31 high and line is 15. The squares then sit at
    // (1,1), (18,1), (1,16) and (18,16). Squares that are not shown are skipped, so a tap where
    // they would be runs nothing.
    const int side = kRowPictureSide * scale_;
    const int line = RowHeight() / 2;
    const struct {
      QPoint at;
      uint32_t command;
      bool shown;
    } squares[] = {{{1, 1}, kCmdDial, true},
                   {{18 * scale_, 1}, kCmdDialWithIp, showIp},
                   {{1, line + 1}, kCmdComposeSms, true},
                   {{18 * scale_, line + 1}, kCmdComposeWithSibling, showSibling}};
    for (const auto& square : squares) {
      if (square.shown && QRect(square.at, QSize(side, side)).contains(inRow)) {
        return square.command;
      }
    }
    return 0;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int count = model()->rowCount();
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_NumberSign:
      case Qt::Key_Menu:
        // These keys open the menu at the centre of the selected row, and do nothing with no
        // selection.
        if (SelectedRow() >= 0 && menu) {
          menu(visualRect(currentIndex()).center());
        }
        return;
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (count > 0) {
          const int step = event->key() == Qt::Key_Down ? 1 : -1;
          // The selection wraps. With 5 rows, Down from row 4 gives (4 + 1 + 5) % 5 = 0. Up with
          // no selection counts from 0 and gives (0 - 1 + 5) % 5 = 4.
          SelectRow((std::max(SelectedRow(), 0) + step + count) % count);
        }
        return;
      default:
        QListView::keyPressEvent(event);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    held_ = false;
    pressedAt_ = event->position().toPoint();
    QListView::mousePressEvent(event);
    // The hold timer starts only on a row, so a press on empty space never opens the menu.
    if (indexAt(pressedAt_).isValid()) hold_->start(kChooserHoldMs);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    hold_->stop();
    QListView::mouseReleaseEvent(event);
    if (held_) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return;
    SelectRow(index.row());
    // The release point is made relative to the row's top left before PictureAt tests it.
    if (const uint32_t picked = PictureAt(at - visualRect(index).topLeft()); picked && command) {
      command(picked);
    }
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && menu) {
      SelectRow(index.row());
      menu(event->pos());
    }
    // Accepted even off a row, so the event goes no further.
    event->accept();
  }

 private:
  class Delegate : public QStyledItemDelegate {
   public:
    explicit Delegate(NumberList& list) : QStyledItemDelegate(&list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
      return {option.rect.width(), list_.RowHeight()};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
      // The Delegate reads rows_ directly by the model row, bypassing the model's data.
      const ChooserRow& row = list_.rows_[static_cast<size_t>(index.row())];
      const QRect r = option.rect;
      const bool selected = option.state & QStyle::State_Selected;
      p->save();
      p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
      const int s = list_.scale_;
      const int line = list_.RowHeight() / 2;
      p->drawPixmap(r.topLeft() + QPoint(1, 1), list_.pictures_[0]);
      if (list_.showIp) p->drawPixmap(r.topLeft() + QPoint(18 * s, 1), list_.pictures_[1]);
      p->drawPixmap(r.topLeft() + QPoint(1, line + 1), list_.pictures_[2]);
      if (list_.showSibling) {
        p->drawPixmap(r.topLeft() + QPoint(18 * s, line + 1), list_.pictures_[3]);
      }
      p->setPen(selected ? option.palette.highlightedText().color()
                         : option.palette.text().color());
      // The text starts 36 scale units in, past both picture columns.
      const int x = r.left() + 36 * s;
      const int width = std::max(0, r.right() - x - 2 * s);
      const QFontMetrics metrics(option.font);
      QString first = QText(row.number);
      // Rows without a contact have type 0 and get no label.
      if (const uint32_t label = NumberTypeLabel(row.type)) {
        first += QStringLiteral("  (") + StringText(label) + ')';
      }
      p->drawText(QRect(x, r.top(), width, line), Qt::AlignVCenter,
                  metrics.elidedText(first, Qt::ElideRight, width));
      p->drawText(QRect(x, r.top() + line, width, line), Qt::AlignVCenter,
                  metrics.elidedText(QText(row.description), Qt::ElideRight, width));
      p->setPen(option.palette.mid().color());
      p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      p->restore();
    }

   private:
    NumberList& list_;
  };

  const std::vector<ChooserRow>& rows_;
  int scale_;
  QPixmap pictures_[4];
  QTimer* hold_;
  QPoint pressedAt_;
  bool held_ = false;
};

namespace {
constexpr DialogTemplate kChooserTemplate{kNumberChooserDialog, kChooserTitle, {}};
}  // namespace

NumberChooser::NumberChooser(const Platform& platform, std::u16string name, QPixmap photo,
                             std::vector<ChooserRow> rows, std::u16string ipPrefix)
    : PhoneDialog(platform, kChooserTemplate),
      name_(std::move(name)),
      ipPrefix_(std::move(ipPrefix)),
      rows_(std::move(rows)),
      actions_(platform, ipPrefix_) {
  // With the column hidden, the surface shows the fixed-height header and, below it, the list
  // stretched by factor 1.
  surface()->SetColumnShown(false);
  header_ = new ChooserHeader(QText(name_), std::move(photo), scale(), surface());
  list_ = new NumberList(rows_, scale(), surface());
  // Which pictures show is fixed here, once, from the IP prefix and whether a sibling program
  // exists.
  list_->showIp = !ipPrefix_.empty();
  list_->showSibling = actions_.HasSibling();
  list_->command = [this](uint32_t command) { Command(command); };
  list_->menu = [this](QPoint at) { ShowMenu(at); };
  surface()->AddBelow(header_, 0);
  surface()->AddBelow(list_, 1);
}

NumberChooser::~NumberChooser() = default;

void NumberChooser::Load() {
  // Selects the first row when there is one; focus goes to the list either way.
  if (!rows_.empty()) list_->SelectRow(0);
  list_->setFocus(Qt::OtherFocusReason);
}

WindowHandle NumberChooser::MakeMenuBar() {
  const WindowHandle bar = PhoneDialog::MakeMenuBar();
  // Talk dials the number chosen.
  platform().shellUi->OverrideMenuBarKey(bar, wm::kVkTalk, true);
  return bar;
}

bool NumberChooser::OnMessage(const Message& message, int64_t* result) {
  switch (message.message) {
    case wm::kHotKey:
      // Only the release of Talk dials, so holding the key dials once.
      if (message.wParam == wm::kVkTalk &&
          (wm::LowWord(static_cast<uint64_t>(message.lParam)) & wm::kHotKeyReleased)) {
        Command(kCmdDial);
      }
      *result = 0;
      return true;
    case wm::kCommand: {
      const uint32_t command = wm::LowWord(message.wParam);
      // OK and Cancel fall through to PhoneDialog's own handling.
      if (command == kCmdViewOk || command == kCmdViewCancel) return false;
      Command(command);
      *result = 0;
      return true;
    }
    case wm::kActivate:
      // On activation the focus returns to the list; a zero low word means deactivation and is
      // ignored.
      if (wm::LowWord(message.wParam) != 0 && list_) list_->setFocus(Qt::OtherFocusReason);
      return false;
    default:
      return false;
  }
}

std::u16string NumberChooser::SelectedNumber() const {
  const int row = list_->SelectedRow();
  // -1 (no selection) or an index beyond rows_ gives an empty number, which Command and ShowMenu
  // both treat as nothing to do.
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return {};
  return rows_[static_cast<size_t>(row)].number;
}

void NumberChooser::Command(uint32_t command) {
  const std::u16string number = SelectedNumber();
  if (number.empty()) return;
  switch (command) {
    case kCmdDial:
      actions_.Dial(number);
      return;
    case kCmdDialWithIp:
      actions_.DialWithIpPrefix(number);
      return;
    case kCmdComposeSms:
      actions_.ComposeSms(number, name_);
      return;
    case kCmdComposeWithSibling:
      actions_.ComposeWithSibling(number, name_);
      return;
    case kCmdEditAndDial:
      EditAndDial(platform(), window(), actions_, number);
      return;
    default:
      return;
  }
}

void NumberChooser::ShowMenu(QPoint at) {
  ShellUi* shell = platform().shellUi;
  // No menu is shown without a shell or without a selected number.
  if (!shell || SelectedNumber().empty()) return;
  const MenuHandle menu = BuildNumberMenu(*shell);
  // The sibling item is enabled and named after the sibling program only when one exists, for
  // example "… (tool)".
  shell->EnableMenuItem(menu, kCmdComposeWithSibling, actions_.HasSibling());
  if (actions_.HasSibling()) {
    shell->SetMenuItemText(menu, kCmdComposeWithSibling,
                           ScreenMenuText(kCmdComposeWithSibling) + u" (" +
                               ProgramName(actions_.siblingPath()) + u")");
  }
  const Rect window = platform().windows->WindowRect(this->window());
  // The viewport point is mapped to the surface and then offset by the window's screen rectangle
  // to give screen coordinates.
  const QPoint inWindow = list_->viewport()->mapTo(surface(), at);
  shell->TrackPopupMenu(menu, 0, {window.left + inWindow.x(), window.top + inWindow.y()},
                        this->window());
  // The menu is destroyed once TrackPopupMenu returns.
  shell->DestroyMenu(menu);
}

}  // namespace orvane
