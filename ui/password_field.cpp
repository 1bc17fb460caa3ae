/*
 * Builds a masked password edit with a button that opens a three-by-four digit keypad laid over
 * the dialog. PasswordField owns the edit and the button, and makes the keypad the first time it
 * is opened. The keypad keeps a guarded pointer to that edit, turns each button press or key into
 * an ApplyKeypadInput call, and writes the result back to the edit. It hides on X, Enter or Space,
 * or when focus moves outside it. Button ids run up from kKeypadDigitZero, so buttons_ is indexed
 * by id minus that base.
 */
#include "ui/password_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "platform/control_ids.h"
#include "ui/password_keypad_input.h"

namespace orvane {
namespace {

// The keypad button's picture: a small keypad of three by three keys.
QIcon KeypadIcon(int scale) {
  // At scale 2: a 28-pixel picture with 6-pixel keys stepping by key + scale + 1 = 9, at 2, 11 and
  // 20, so the last key ends at 26.
  const int size = 14 * scale;
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x50, 0x50, 0x58));
  const int key = 3 * scale;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      painter.drawRect(scale + column * (key + scale + 1), scale + row * (key + scale + 1), key,
                       key);
    }
  }
  return QIcon(picture);
}

// The focused key gets a thicker, darker border, so keyboard users can see which key is current.
QString ButtonStyle(const char* background, const char* text) {
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: 1px solid #9A9A9A; }"
             "QPushButton:focus { border: 2px solid #202020; }")
      .arg(QLatin1String(background), QLatin1String(text));
}

}  // namespace

PasswordKeypad::PasswordKeypad(QLineEdit* edit, int scale, QWidget* overlay)
    : QWidget(overlay), edit_(edit) {
  setAutoFillBackground(true);
  QFont font = this->font();
  font.setPixelSize(12 * scale);
  // One button per id from 1000 to 1011, pushed in id order so that a button's index equals id
  // minus kKeypadDigitZero. The digit labels 0 to 9 come from that difference.
  for (int id = kKeypadDigitZero; id <= kKeypadHide; ++id) {
    QString text = QString::number(id - kKeypadDigitZero);
    QString style = ButtonStyle("rgb(162,200,234)", "rgb(116,116,116)");
    if (id == kKeypadDelete) {
      text = QStringLiteral("Del");
      style = ButtonStyle("rgb(221,21,27)", "white");
    } else if (id == kKeypadHide) {
      text = QStringLiteral("X");
      style = ButtonStyle("rgb(235,233,238)", "rgb(116,116,116)");
    }
    auto* button = new QPushButton(text, this);
    button->setFont(font);
    button->setStyleSheet(style);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setProperty(kControlIdProperty, id);
    button->setAccessibleName(text);
    // Key presses on any button reach eventFilter, so typing works while a key has focus.
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
    buttons_.push_back(button);
  }
  resize(100 * scale, 100 * scale);
  hide();
  // It hides once the focus leaves its buttons.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // isAncestorOf covers the keypad's own buttons. A null now, when focus leaves the application,
    // leaves the keypad open.
    if (isVisible() && now && !isAncestorOf(now)) hide();
  });
}

void PasswordKeypad::OpenAt(QWidget* field) {
  QWidget* overlay = parentWidget();
  const QRect at(field->mapTo(overlay, QPoint(0, 0)), field->size());
  int top = at.bottom() + 1;
  // The keypad's right edge lines up with the field's. For example, with an overlay 300 high, a
  // field whose bottom is 250 and a keypad 200 high, 251 + 200 passes 300, so the keypad opens
  // above the field; a negative top is clamped to 0.
  if (top + height() > overlay->height()) top = at.top() - height();
  move(at.right() + 1 - width(), std::max(0, top));
  raise();
  show();
  // buttons_[1] is the "1" key at the top left.
  buttons_[1]->setFocus(Qt::OtherFocusReason);
}

void PasswordKeypad::Press(int id) {
  // edit_ is a QPointer, so once the edit is deleted, presses do nothing.
  if (!edit_ || id < kKeypadDigitZero || id > kKeypadHide) return;
  KeypadResult result;
  if (id == kKeypadDelete) {
    result = ApplyKeypadInput(edit_->text().toStdU16String(), KeypadInput::Delete);
  } else if (id == kKeypadHide) {
    result = ApplyKeypadInput(edit_->text().toStdU16String(), KeypadInput::Hide);
  } else {
    result = ApplyKeypadInput(edit_->text().toStdU16String(), KeypadInput::Digit,
                              static_cast<char16_t>(u'0' + (id - kKeypadDigitZero)));
  }
  // Hiding leaves the text as it is and returns focus to the edit.
  if (result.hide) {
    hide();
    edit_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A refused digit leaves the edit unchanged. Focus stays on the pressed key, so further typing
  // continues from there.
  if (!result.refused) edit_->setText(QString::fromStdU16String(result.text));
  buttons_[static_cast<size_t>(id - kKeypadDigitZero)]->setFocus(Qt::OtherFocusReason);
}

void PasswordKeypad::resizeEvent(QResizeEvent*) {
  // For a 200 by 200 keypad: w = 65 and h = 48, columns start at 1, 67 and 133, and rows at 4, 53,
  // 102 and 151, so the last row ends at 199.
  const int w = (width() - 4) / 3;
  const int h = height() / 4 - 2;
  const int xs[] = {1, w + 2, 2 * w + 3};
  const int ys[] = {4, h + 5, 2 * h + 6, 3 * h + 7};
  // Rows "1 2 3", "4 5 6", "7 8 9", "0 Del X".
  const int order[4][3] = {{1001, 1002, 1003},
                           {1004, 1005, 1006},
                           {1007, 1008, 1009},
                           {kKeypadDigitZero, kKeypadDelete, kKeypadHide}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      buttons_[static_cast<size_t>(order[row][column] - kKeypadDigitZero)]->setGeometry(
          xs[column], ys[row], w, h);
    }
  }
}

bool PasswordKeypad::eventFilter(QObject*, QEvent* event) {
  // Events other than key presses pass through untouched.
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    Press(kKeypadDigitZero + (key - Qt::Key_0));
  } else if (key == Qt::Key_Backspace || key == Qt::Key_Escape || key == Qt::Key_Delete) {
    Press(kKeypadDelete);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
    Press(kKeypadHide);
  }
  // Other keys stay with the keypad.
  return true;
}

PasswordField::PasswordField(QWidget* parent, int scale, QWidget* keypadOverlay)
    : QWidget(parent), scale_(scale), overlay_(keypadOverlay) {
  setAutoFillBackground(true);
  edit_ = new QLineEdit(this);
  edit_->setEchoMode(QLineEdit::Password);
  button_ = new QToolButton(this);
  button_->setIcon(KeypadIcon(scale));
  button_->setIconSize(QSize(14 * scale, 14 * scale));
  button_->setFocusPolicy(Qt::StrongFocus);
  connect(button_, &QToolButton::clicked, this, [this] { OpenKeypad(); });
  // Giving the field focus focuses its edit.
  setFocusProxy(edit_);
  setMinimumHeight(edit_->sizeHint().height());
}

void PasswordField::OpenKeypad() {
  if (!overlay_) return;
  // The keypad is made lazily over the overlay. keypad_ is a QPointer, so if the overlay deletes
  // it, a new one is made on the next open.
  if (!keypad_) keypad_ = new PasswordKeypad(edit_, scale_, overlay_);
  keypad_->OpenAt(this);
}

void PasswordField::resizeEvent(QResizeEvent*) {
  const int button = 18 * scale_;
  // With width 200 and scale 2, the button is 36 wide at x 164, and the edit is 156 wide, leaving
  // an 8-pixel gap.
  button_->setGeometry(width() - button, 0, button, height());
  edit_->setGeometry(0, 0, std::max(0, width() - button - 4 * scale_), height());
}

}  // namespace orvane
