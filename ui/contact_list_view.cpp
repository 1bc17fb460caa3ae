/*
 * Shows a ContactListModel's rows in a Qt list view and turns keys, taps and holds into model
 * calls and listener callbacks. ContactRowsModel exposes the model's row pointers to Qt, and
 * ContactRowDelegate reads the entry pointer out of each index to paint it. After the model's rows
 * change, RowsChanged must run so Qt drops its stale indexes; Redraw is enough when only the look
 * of rows changed, such as a check mark. The listener decides what choosing a row, asking for its
 * menu or a search change leads to.
 */
#include "ui/contact_list_view.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <map>

#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/qt_text.h"

namespace orvane {
namespace {

// String 42311: the list's accessible name.
constexpr uint32_t kContactListName = 42311;
// A tap held this long asks for the row's menu.
constexpr int kContactListHoldMs = 600;
// Taps this close to the list's left edge choose nothing (a stray touch of
// the screen's edge).
constexpr int kContactListEdgePixels = 4;
// A custom role that carries the row's Entry pointer, as const void*, from the model to the
// delegate.
constexpr int kContactRoleEntry = Qt::UserRole + 1;

}  // namespace

// The rows as Qt's list sees them.
class ContactRowsModel : public QAbstractListModel {
 public:
  explicit ContactRowsModel(ContactListModel& model, QObject* parent)
      : QAbstractListModel(parent), model_(model) {}

  // A flat list: no index has children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(model_.rows().size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const ContactListModel::Entry* e = EntryAt(index.row());
    if (!e) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        // A listed number's number follows its name after a tab.
        return e->number.empty() ? QText(e->name) : QText(e->name) + '\t' + QText(e->number);
      case Qt::CheckStateRole:
        // Lists without check boxes report no check state at all.
        if (!(model_.displayFlags() & kListCheckBoxes)) return {};
        return e->checked ? Qt::Checked : Qt::Unchecked;
      case kContactRoleEntry:
        return QVariant::fromValue(static_cast<const void*>(e));
      default:
        return {};
    }
  }

  // Null for -1 and any other row outside the shown rows, so callers can pass SelectedRow()
  // straight in.
  ContactListModel::Entry* EntryAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= model_.rows().size()) return nullptr;
    return model_.rows()[static_cast<size_t>(row)];
  }

  // Nothing happens between begin and end because the model's rows are already rebuilt; the reset
  // makes Qt forget every index, the current one included.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Changed() {
    // Repaints all rows without a reset, keeping the selection; an empty list emits nothing.
    if (rowCount({}) > 0) Q_EMIT dataChanged(index(0), index(rowCount({}) - 1));
  }

 private:
  ContactListModel& model_;
};

namespace {

// Draws a row: check box, photo, name (a listed number's number after it),
// the letters the search matched, and marks for a ring tone and a SIM entry.
class ContactRowDelegate : public QStyledItemDelegate {
 public:
  explicit ContactRowDelegate(ContactListView& view) : QStyledItemDelegate(&view), view_(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The model's 20 or 28 pixels times the scale; photos at scale 2 give 56.
    return {option.rect.width(), view_.model().rowHeight() * view_.scale()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto* entry = static_cast<const ContactListModel::Entry*>(
        index.data(kContactRoleEntry).value<const void*>());
    if (!entry) return;
    const int s = view_.scale();
    const ContactListModel& model = view_.model();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(r, selected ? palette.highlight() : palette.base());
    const QColor text = selected ? palette.highlightedText().color() : palette.text().color();
    QColor dim = text;
    dim.setAlpha(150);
    // x advances rightwards past the check box and photo, right moves leftwards past the marks,
    // and the name gets the space between them.
    int x = r.left() + 2 * s;
    if (model.displayFlags() & kListCheckBoxes) {
      const int side = 11 * s;
      const QRect box(x, r.center().y() - side / 2, side, side);
      painter->setPen(QPen(text, s));
      painter->setBrush(palette.base());
      painter->drawRect(box);
      if (entry->checked) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette.highlight().color().darker(selected ? 50 : 100), 2 * s));
        painter->drawPolyline(
            QPolygon({box.topLeft() + QPoint(2 * s, 5 * s), box.topLeft() + QPoint(5 * s, 8 * s),
                      box.topLeft() + QPoint(9 * s, 2 * s)}));
        painter->setRenderHint(QPainter::Antialiasing, false);
      }
      x += side + 4 * s;
    }
    if (model.displayFlags() & kListPhotos) {
      // The photo square is the row height less one scaled pixel at top and bottom.
      const int side = r.height() - 2 * s;
      const QRect square(x, r.top() + s, side, side);
      // Without a photo listener, or for a null pixmap, an outline square holds the place; a photo
      // is fitted with its aspect kept and centred.
      const QPixmap photo =
          view_.listener().photo ? view_.listener().photo(*entry, side) : QPixmap();
      if (!photo.isNull()) {
        const QSize fitted = photo.size().scaled(square.size(), Qt::KeepAspectRatio);
        painter->drawPixmap(
            QRect(square.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted),
            photo);
      } else {
        painter->setPen(QPen(dim, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(square.adjusted(0, 0, -1, -1));
      }
      x += side + 3 * s;
    }
    // Marks at the right end: ring tone, SIM entry, the letters matched.
    int right = r.right() - 2 * s;
    QFont small = option.font;
    // Marks use three quarters of the font's pixel size, never less than 1.
    small.setPixelSize(std::max(1, option.font.pixelSize() * 3 / 4));
    const auto mark = [&](const QString& label, const QColor& colour) {
      painter->setFont(small);
      const int w = painter->fontMetrics().horizontalAdvance(label);
      painter->setPen(colour);
      painter->drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter, label);
      // Each mark moves the right edge left by its width plus a 3-pixel scaled gap, so later marks
      // sit left of earlier ones.
      right -= w + 3 * s;
    };
    if (entry->hasRing) mark(QStringLiteral("♪"), text);
    if (entry->contactFlags & kContactSimEntry) mark(QStringLiteral("SIM"), dim);
    if (entry->matchPosition >= 0 && entry->matchLength > 0) {
      const NameSpelling& keys = entry->matchedKeys();
      const auto from = static_cast<size_t>(entry->matchPosition);
      // The matched letters are the slice of the matched spelling's digit letters from
      // matchPosition, matchLength long; a start past the end draws nothing, and substr shortens a
      // slice that runs over.
      if (from < keys.digitLetters.size()) {
        mark(QText(std::u16string_view(keys.digitLetters)
                       .substr(from, static_cast<size_t>(entry->matchLength))),
             selected ? text : palette.highlight().color());
      }
    }
    painter->setFont(option.font);
    QFont nameFont = option.font;
    // The new-contact row is drawn in italics.
    nameFont.setItalic(entry->newContactRow);
    painter->setFont(nameFont);
    const QRect textRect(x, r.top(), std::max(0, right - x), r.height());
    const QFontMetrics metrics(nameFont);
    QString name = QText(entry->name);
    if (entry->number.empty()) {
      painter->setPen(text);
      painter->drawText(textRect, Qt::AlignVCenter,
                        metrics.elidedText(name, Qt::ElideRight, textRect.width()));
    } else {
      const QString number = QText(entry->number);
      // The number takes its natural width up to two thirds of the text area and is elided on the
      // left, keeping its last digits; the name gets the rest less a 4-pixel scaled gap.
      const int numberWidth = std::min(metrics.horizontalAdvance(number), textRect.width() * 2 / 3);
      painter->setPen(dim);
      painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignRight,
                        metrics.elidedText(number, Qt::ElideLeft, numberWidth));
      painter->setPen(text);
      painter->drawText(
          QRect(textRect.left(), textRect.top(), textRect.width() - numberWidth - 4 * s,
                textRect.height()),
          Qt::AlignVCenter,
          metrics.elidedText(name, Qt::ElideRight, textRect.width() - numberWidth - 4 * s));
    }
    painter->setPen(QColor(0xD8, 0xD8, 0xD8));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
  }

 private:
  ContactListView& view_;
};

}  // namespace

ContactListView::ContactListView(ContactListModel& model, int scale, QWidget* parent)
    : QListView(parent), model_(model), scale_(scale) {
  setProperty(kControlIdProperty, static_cast<uint>(kContactListControl));
  setAccessibleName(StringText(kContactListName));
  rows_ = new ContactRowsModel(model_, this);
  setModel(rows_);
  setItemDelegate(new ContactRowDelegate(*this));
  // Uniform sizes let Qt measure a single row, which is why SetRowHeight resets the model to make
  // it measure again.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  hold_ = new QTimer(this);
  hold_->setSingleShot(true);
  // Once a press is held long enough, held_ makes the release choose nothing, and the row under
  // the press point gets its menu.
  QObject::connect(hold_, &QTimer::timeout, [this] {
    held_ = true;
    const QModelIndex at = indexAt(pressedAt_);
    if (at.isValid()) AskForMenu(at.row(), pressedAt_);
  });
}

ContactListView::~ContactListView() = default;

void ContactListView::RowsChanged() {
  // Read before the reset, which clears the current index.
  const int before = SelectedRow();
  rows_->Reset();
  const int count = rows_->rowCount({});
  // The old selection survives only with an empty search and while still in range; otherwise row 0
  // is selected, so row 7 of 10 becomes row 0 once a key is typed.
  if (count > 0)
    SelectRow(before >= 0 && before < count && model_.searchText().empty() ? before : 0);
}

void ContactListView::Redraw() {
  rows_->Changed();
  viewport()->update();
}

// The argument is not used; after the reset the selection returns to the first row.
void ContactListView::SetRowHeight(int) {
  // The delegate asks the model for the height; the layout measures again.
  rows_->Reset();
  if (rows_->rowCount({}) > 0) SelectRow(0);
}

ContactListModel::Entry* ContactListView::SelectedEntry() const {
  return rows_->EntryAt(SelectedRow());
}

int ContactListView::SelectedRow() const {
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

// An invalid row, such as -1 or one past the end, changes nothing.
void ContactListView::SelectRow(int row) {
  const QModelIndex index = rows_->index(row);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  scrollTo(index);
}

void ContactListView::SearchChanged() {
  RowsChanged();
  // The listener hears of the change after rows and selection are updated.
  if (listener_.searchChanged) listener_.searchChanged();
}

void ContactListView::KeypadKey(char16_t key) {
  if (model_.HandleKey(key)) SearchChanged();
}

void ContactListView::Choose(int row) {
  ContactListModel::Entry* entry = rows_->EntryAt(row);
  if (!entry) return;
  // In a list with check boxes, choosing a row toggles its mark and the chosen listener is not
  // called.
  if (model_.displayFlags() & kListCheckBoxes) {
    ToggleCheck(row);
    return;
  }
  if (listener_.chosen) listener_.chosen(row);
}

void ContactListView::ToggleCheck(int row) {
  if (!(model_.displayFlags() & kListCheckBoxes)) return;
  if (ContactListModel::Entry* entry = rows_->EntryAt(row)) {
    model_.SetChecked(static_cast<size_t>(row), !entry->checked);
    // Only a repaint: a check mark does not change which rows are shown.
    Redraw();
  }
}

void ContactListView::AskForMenu(int row, QPoint local) {
  // Selecting first lets the menu listener act on SelectedEntry().
  SelectRow(row);
  if (listener_.menu) listener_.menu(row, local);
}

void ContactListView::keyPressEvent(QKeyEvent* event) {
  const int count = rows_->rowCount({});
  const int row = SelectedRow();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose(row);
      return;
    case Qt::Key_Space:
      ToggleCheck(row);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (count > 0) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // Up and down wrap: with 5 rows, up from row 0 gives (0 - 1 + 5) % 5 = 4; with nothing
        // selected, either key selects row 0.
        SelectRow(row < 0 ? 0 : (row + step + count) % count);
      }
      return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Left and right move by the rows that fit in the viewport and stop at the ends: a 200-pixel
      // viewport with 40-pixel rows pages by 5.
      const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)));
      if (count > 0) {
        const int step = event->key() == Qt::Key_Right ? page : -page;
        SelectRow(std::clamp(std::max(row, 0) + step, 0, count - 1));
      }
      return;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Period:
      KeypadKey(kKeyBackspace);
      return;
    case Qt::Key_Clear:
      KeypadKey(kKeyClear);
      return;
    case Qt::Key_Menu:
      // The menu opens at the centre of the selected row.
      if (row >= 0) AskForMenu(row, visualRect(rows_->index(row)).center());
      return;
    default:
      break;
  }
  const QString typed = event->text();
  // Any other single typed character goes to the model, so '1'..'9', '#' and letters search and
  // '~' toggles the mode.
  if (typed.size() == 1 && typed[0] != u' ' && model_.HandleKey(typed[0].unicode())) {
    SearchChanged();
    return;
  }
  // Keys the list leaves unused go on to the parent widget.
  event->ignore();
}

void ContactListView::mousePressEvent(QMouseEvent* event) {
  // Each press clears held_, so a hold from an earlier press cannot swallow this tap.
  held_ = false;
  pressedAt_ = event->position().toPoint();
  QListView::mousePressEvent(event);
  // The hold timer runs only for presses on a row.
  if (indexAt(pressedAt_).isValid()) hold_->start(kContactListHoldMs);
}

void ContactListView::mouseReleaseEvent(QMouseEvent* event) {
  hold_->stop();
  // Stopping the timer first means a release before the hold time cancels the menu.
  QListView::mouseReleaseEvent(event);
  if (held_) return;
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  // Taps within kContactListEdgePixels scaled pixels of the left edge are ignored; at scale 2 that
  // is x up to 8.
  if (index.isValid() && at.x() > kContactListEdgePixels * scale_) Choose(index.row());
}

void ContactListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first release chose the row already.
  event->accept();
}

void ContactListView::contextMenuEvent(QContextMenuEvent* event) {
  // A scroll area's context-menu event comes in its viewport's pixels.
  const QPoint at = event->pos();
  const QModelIndex index = indexAt(at);
  if (index.isValid()) AskForMenu(index.row(), at);
  // Accepted even off a row, so the event goes no further.
  event->accept();
}

}  // namespace orvane
