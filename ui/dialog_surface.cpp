/*
 * Lays out a dialog as a scrolling form column, with optional widgets below it, and drives it from
 * the phone's keys. Controls given to TakeKeysOf send their key presses through eventFilter.
 * There, up and down become MoveFocus, left and right step a drop-down, and Enter clicks a button.
 * Each focus change repaints FocusColumn, which draws a highlight around the focused row and its
 * caption.
 */
#include "ui/dialog_surface.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvane {
namespace {

// The column of controls marks the row of the focused control, so that a
// user walking with the keys sees where they are.
class FocusColumn : public QWidget {
 public:
  FocusColumn(QWidget* surface, int scale) : surface_(surface), scale_(scale) {}
  QFormLayout* form = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QWidget* focused = surface_->focusWidget();
    // Draws nothing unless the focused widget lies inside this column and the form has been set.
    if (!focused || !isAncestorOf(focused) || !form) return;
    QWidget* field = focused;
    while (field->parentWidget() && field->parentWidget() != this) field = field->parentWidget();
    QRect marked(field->mapTo(this, QPoint(0, 0)), field->size());
    if (QWidget* label = CaptionOf(field); label && label->isVisible()) {
      marked |= QRect(label->mapTo(this, QPoint(0, 0)), label->size());
    }
    // Pads the mark by two scale units sideways and one up and down: with scale 2, a 100x20 field
    // becomes 108x24.
    marked.adjust(-2 * scale_, -scale_, 2 * scale_, scale_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(48);
    painter.setBrush(fill);
    painter.setPen(QPen(palette().color(QPalette::Highlight), scale_));
    painter.drawRoundedRect(QRectF(marked).adjusted(0.5, 0.5, -0.5, -0.5), 3 * scale_, 3 * scale_);
  }

 private:
  QWidget* surface_;
  int scale_;
};

// A control counts for key walking only when it is shown within the surface, enabled and reachable
// by Tab.
bool TakesFocus(const QWidget* widget, const QWidget* surface) {
  return widget->isVisibleTo(surface) && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus);
}

}  // namespace

namespace {
constexpr char kCaptionProperty[] = "orvaneCaption";
}  // namespace

void SetCaption(QWidget* field, QWidget* caption) {
  field->setProperty(kCaptionProperty, QVariant::fromValue<QObject*>(caption));
}

// Returns null when no caption was set or the stored object is not a widget.
QWidget* CaptionOf(const QWidget* field) {
  return qobject_cast<QWidget*>(field->property(kCaptionProperty).value<QObject*>());
}

DialogSurface::DialogSurface(const QString& title, int scale) {
  setAccessibleName(title);
  setAutoFillBackground(true);
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFocusPolicy(Qt::NoFocus);
  auto* column = new FocusColumn(this, scale);
  column_ = column;
  form_ = new QFormLayout(column_);
  column->form = form_;
  // Each label sits on its own line above its field, so the painted mark can cover both.
  form_->setRowWrapPolicy(QFormLayout::WrapAllRows);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form_->setContentsMargins(4 * scale, 3 * scale, 4 * scale, 3 * scale);
  form_->setVerticalSpacing(3 * scale);
  form_->setHorizontalSpacing(3 * scale);
  scroll_->setWidget(column_);
  outer_->addWidget(scroll_, 1);
}

void DialogSurface::AddBelow(QWidget* widget, int stretch) {
  outer_->addWidget(widget, stretch);
}

void DialogSurface::SetColumnShown(bool shown) {
  scroll_->setVisible(shown);
}

void DialogSurface::TakeKeysOf(QWidget* control) {
  control->installEventFilter(this);
}

void DialogSurface::MoveFocus(int step) {
  std::vector<QWidget*> controls;
  // Walks the focus chain once, starting after the surface, and keeps this surface's focusable
  // descendants in chain order.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && TakesFocus(w, this)) controls.push_back(w);
  }
  if (controls.empty()) return;
  QWidget* focused = focusWidget();
  auto at = std::find(controls.begin(), controls.end(), focused);
  const int count = static_cast<int>(controls.size());
  // With nothing of the surface focused, step 1 lands on the first control (-1+1=0) and step -1 on
  // the last (0-1, wrapped).
  int index = at == controls.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - controls.begin());
  // The double modulo keeps negative sums in range: with 4 controls, index 0 and step -1 give ((-1
  // % 4) + 4) % 4 = 3.
  index = ((index + step) % count + count) % count;
  FocusControl(controls[static_cast<size_t>(index)]);
}

void DialogSurface::FocusControl(QWidget* control) {
  control->setFocus(Qt::TabFocusReason);
  column_->update();
  if (column_->isAncestorOf(control)) {
    // The label above a control scrolls into view with it.
    scroll_->ensureWidgetVisible(control, 0, control->height());
  }
}

// Tab and Backtab use the same wrapping walk; returning true stops Qt's own focus move.
bool DialogSurface::focusNextPrevChild(bool next) {
  MoveFocus(next ? 1 : -1);
  return true;
}

bool DialogSurface::eventFilter(QObject* watched, QEvent* event) {
  // Focus changes only repaint the mark and are passed on unconsumed.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    column_->update();
    return false;
  }
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* control = static_cast<QWidget*>(watched);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool isList = qobject_cast<QAbstractItemView*>(control) != nullptr;
  // List views keep up and down for moving between their own rows.
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !isList) {
    MoveFocus(key == Qt::Key_Down ? 1 : -1);
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(control);
      combo && (key == Qt::Key_Left || key == Qt::Key_Right) && combo->count() > 0) {
    const int step = key == Qt::Key_Right ? 1 : -1;
    // Wraps around: on the last of 3 entries, Right gives (2+1+3)%3 = 0.
    const int next = (combo->currentIndex() + step + combo->count()) % combo->count();
    combo->setCurrentIndex(next);
    // setCurrentIndex does not emit activated, so it is emitted here for listeners that react to a
    // user's choice.
    Q_EMIT combo->activated(next);
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control);
      button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    button->click();
    return true;
  }
  return false;
}

void DialogSurface::keyPressEvent(QKeyEvent* event) {
  // Back leaves only when a leave action was set; otherwise the key goes to the default handling.
  if (event->key() == Qt::Key_Escape && leave_) {
    leave_();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace orvane
