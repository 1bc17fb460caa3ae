// What a dialog's window shows (its title is the window's, which the task
// bar shows): its controls in one column, scrolling where the screen is too
// small. The phone's
// keys move the focus between the controls of this surface only (up and
// down, wrapping), change a drop-down's entry (left and right), press the
// focused box or button (Enter), and leave (Back, as Escape).
#pragma once

#include <QWidget>
#include <functional>

class QFormLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace orvane {

// The label shown above a control's row, kept with the row so that the
// focus mark and hiding take both.
void SetCaption(QWidget* field, QWidget* caption);
QWidget* CaptionOf(const QWidget* field);

class DialogSurface : public QWidget {
 public:
  // scale: device pixels per layout pixel.
  DialogSurface(const QString& title, int scale);

  // The layout the controls go into, and the column's widget.
  QFormLayout* form() const { return form_; }
  QWidget* column() const { return column_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // Puts a widget below the scrolling column (a list that fills the rest).
  void AddBelow(QWidget* widget, int stretch);
  void SetColumnShown(bool shown);
  // Makes the phone's keys reach the control as described above.
  void TakeKeysOf(QWidget* control);
  // Moves the focus to the next (1) or previous (-1) control, wrapping.
  void MoveFocus(int step);
  void FocusControl(QWidget* control);
  // What Back (Escape) does when no control takes it.
  void SetLeave(std::function<void()> leave) { leave_ = std::move(leave); }

 protected:
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QScrollArea* scroll_;
  QWidget* column_;
  QFormLayout* form_;
  QVBoxLayout* outer_;
  std::function<void()> leave_;
};

}  // namespace orvane
