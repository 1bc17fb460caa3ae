/*
 * Puts the given button and a word-wrapping label side by side. It filters the label's mouse
 * events so that a release inside the label focuses and clicks the button. Focus given to the row
 * passes to the button.
 */
#include "ui/labelled_button.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace orvane {

LabelledButton::LabelledButton(QAbstractButton* button, const QString& text, QWidget* parent)
    : QWidget(parent), button_(button) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_->setParent(this);
  button_->setAccessibleName(text);
  label_ = new QLabel(text, this);
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::PlainText);
  label_->setBuddy(button_);
  label_->installEventFilter(this);
  row->addWidget(button_, 0, Qt::AlignTop);
  row->addWidget(label_, 1);
  setFocusProxy(button_);
}

bool LabelledButton::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && button_->isEnabled()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A release outside the label, after dragging off it, counts as no tap; a tap is consumed by
    // returning true.
    if (label_->rect().contains(mouse->position().toPoint())) {
      button_->setFocus(Qt::MouseFocusReason);
      button_->click();
      return true;
    }
  }
  return false;
}

}  // namespace orvane
