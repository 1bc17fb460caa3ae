/*
 * Builds the desktop handset: a menu bar, a black screen surface the size of the phone's screen
 * with a hidden black cover of the same kind above it, four function keys, twelve keypad keys and
 * the direction pad, all placed by LayOut, which also fixes the widget's size. Desktop keys become
 * phone virtual keys through PhoneKeyOf. Presses on the frame, and presses on widgets inside the
 * screen caught by the application-wide event filter, reach sink_ as down/up pairs. Clicks on the
 * key widgets also reach sink_, because those widgets read it through a pointer, so a sink set
 * after construction still reaches them. SetDisplayOn moves itself to the frame's thread before
 * showing or hiding the cover.
 */
#include "device/screen/phone_frame.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QThread>
#include <QToolTip>

#include "device/screen/object_thread_post.h"
#include "device/screen/qt_key_bridge.h"
#include "platform/window_messages.h"

namespace orvane::device {
namespace {

// The handset's measures in desktop pixels; the keys keep their size at
// both screen resolutions, as a phone's keys do.
constexpr int kDesk = 10;
constexpr int kSide = 16;
constexpr int kTop = 34;
constexpr int kBezel = 10;
constexpr int kGap = 12;
constexpr int kKeyHeight = 30;
constexpr int kKeyGap = 6;
constexpr int kBottom = 16;
// Side of the square direction pad; LayOut centres it between the function keys.
constexpr int kPad = 70;
// Upper bound on a key's width; otherwise widths follow the screen width, so only a wide screen
// reaches this cap.
constexpr int kMaxKeyWidth = 110;

// The glass of the screen: black where no window lies.
class ScreenSurface : public QWidget {
 public:
  explicit ScreenSurface(QWidget* parent) : QWidget(parent) {}

 protected:
  // Fills the whole widget on every paint, so the cover, once raised over the screen, shows black
  // in its place.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

}  // namespace

const char kPhoneKeyboardHelp[] =
    "Phone keys on the keyboard:\n"
    "F1, F2: left and right soft key\n"
    "F3 or Ctrl+T: Talk\n"
    "F4 or Esc: End\n"
    "Arrows: direction pad; Enter: its middle\n"
    "0-9, *, #: keypad; Backspace: Back\n"
    "Right-click the phone for its menu.";

uint8_t PhoneKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Ctrl+T is checked before the modifier test below, which would otherwise turn it into 0.
  if ((modifiers & Qt::ControlModifier) && qtKey == Qt::Key_T) return wm::kVkTalk;
  // Shift is not in the rejected set, so '*' or '#' typed with Shift still maps; the keypad
  // modifier is not rejected either.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  // A digit's virtual key is its ASCII code: Key_7 gives '0' + 7, which is '7'.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return static_cast<uint8_t>('0' + (qtKey - Qt::Key_0));
  switch (qtKey) {
    case Qt::Key_F1:
      return wm::kVkSoft1;
    case Qt::Key_F2:
      return wm::kVkSoft2;
    case Qt::Key_F3:
      return wm::kVkTalk;
    case Qt::Key_F4:
    case Qt::Key_Escape:
      return wm::kVkEnd;
    case Qt::Key_Up:
      return wm::kVkUp;
    case Qt::Key_Down:
      return wm::kVkDown;
    case Qt::Key_Left:
      return wm::kVkLeft;
    case Qt::Key_Right:
      return wm::kVkRight;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return wm::kVkReturn;
    case Qt::Key_Asterisk:
      return wm::kVkStar;
    case Qt::Key_NumberSign:
      return wm::kVkPound;
    case Qt::Key_Backspace:
      return wm::kVkBack;
    default:
      return 0;
  }
}

PhoneFrame::PhoneFrame(ScreenSize screen) : size_(screen) {
  setWindowTitle(QStringLiteral("Phone"));
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(QString::fromLatin1(kPhoneKeyboardHelp));
  // The filter sees key events for every object in the program; eventFilter narrows them to
  // widgets inside the screen.
  qApp->installEventFilter(this);

  menuBar_ = new QMenuBar(this);
  menu_ = menuBar_->addMenu(QStringLiteral("&Phone"));
  ringAction_ = menu_->addAction(QStringLiteral("&Ring a test call…"));
  ringAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // Stays greyed until SetRingHandler receives a non-empty handler.
  ringAction_->setEnabled(false);
  connect(ringAction_, &QAction::triggered, this, [this] { OpenTestCallDialog(); });
  QAction* shot = menu_->addAction(QStringLiteral("&Screenshot…"));
  shot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(shot, &QAction::triggered, this, [this] { AskForScreenshot(); });
  menu_->addSeparator();
  QAction* help = menu_->addAction(QStringLiteral("&Keyboard keys"));
  connect(help, &QAction::triggered, this, [this] {
    QMessageBox::information(this, QStringLiteral("Phone keys"),
                             QString::fromLatin1(kPhoneKeyboardHelp));
  });
  addAction(ringAction_);
  addAction(shot);

  screen_ = new ScreenSurface(this);
  screen_->setObjectName(QStringLiteral("PhoneScreen"));
  screen_->setFixedSize(size_.width, size_.height);
  cover_ = new ScreenSurface(this);
  // SetDisplayOn shows it to black out the screen.
  cover_->hide();

  // The order matters: keys_[0..3] are left soft, right soft, Talk and End, and LayOut and the
  // tooltip loop index them by position; the digits follow at 4..15.
  AddKey(PhoneKey::Kind::Soft, wm::kVkSoft1, {}, {});
  AddKey(PhoneKey::Kind::Soft, wm::kVkSoft2, {}, {});
  AddKey(PhoneKey::Kind::Talk, wm::kVkTalk, {}, {});
  AddKey(PhoneKey::Kind::End, wm::kVkEnd, {}, {});
  static const char* const kLetters[] = {"",     "abc", "def",  "ghi", "jkl", "mno",
                                         "pqrs", "tuv", "wxyz", "",    "+",   ""};
  // Rows of three in keypad order; kLabels[i] pairs with kLetters[i], so '2' gets "abc", '0' gets
  // "+", and '1', '*' and '#' get no letters.
  static const char kLabels[] = "123456789*0#";
  for (int i = 0; i < 12; ++i) {
    const char label = kLabels[i];
    // Matches PhoneKeyOf: '*' and '#' use the star and pound keys, and digits use their ASCII
    // code.
    const uint8_t vk = label == '*'   ? wm::kVkStar
                       : label == '#' ? wm::kVkPound
                                      : static_cast<uint8_t>(label);
    AddKey(PhoneKey::Kind::Digit, vk, QString(QLatin1Char(label)),
           QString::fromLatin1(kLetters[i]));
  }
  // The pad is not in keys_; it reports through the same sink.
  pad_ = new DirectionPad(&sink_, this);
  static const char* const kKeyTips[] = {"Left soft key (F1)", "Right soft key (F2)",
                                         "Talk (F3 or Ctrl+T)", "End (F4 or Esc)"};
  // Positions 0..3 are the function keys added first, in the order of kKeyTips.
  for (int i = 0; i < 4; ++i)
    keys_[static_cast<size_t>(i)]->setToolTip(QString::fromLatin1(kKeyTips[i]));
  pad_->setToolTip(QStringLiteral("Direction pad (arrow keys); its middle is Enter"));
  // Runs last, because it positions every child widget created above and needs the menu bar's
  // height.
  LayOut();
}

PhoneKey* PhoneFrame::AddKey(PhoneKey::Kind kind, uint8_t vk, const QString& label,
                             const QString& letters) {
  auto* key = new PhoneKey(kind, vk, label, letters, &sink_, this);
  keys_.push_back(key);
  return key;
}

void PhoneFrame::LayOut() {
  const int menu = menuBar_->sizeHint().height();
  // Worked example with a 240-pixel-wide screen: inner = 240 + 2*10 = 260 and bodyWidth = 260 +
  // 2*16 = 292.
  const int inner = size_.width + 2 * kBezel;
  const int bodyWidth = inner + 2 * kSide;
  const int top = menu + kDesk;
  // The height starts at 0; body_.setBottom at the end sets it once every row has been stacked.
  body_ = QRectF(kDesk, top, bodyWidth, 0);
  speaker_ = QRectF(body_.center().x() - 30, top + kTop / 2.0 - 3, 60, 6);
  bezel_ = QRectF(kDesk + kSide, top + kTop, inner, size_.height + 2 * kBezel);
  screen_->move(static_cast<int>(bezel_.left()) + kBezel, static_cast<int>(bezel_.top()) + kBezel);
  // The cover takes the screen widget's geometry, so it hides exactly the screen.
  cover_->setGeometry(screen_->geometry());

  // Soft keys above Talk and End on the outer sides, the pad between.
  int y = static_cast<int>(bezel_.bottom()) + kGap;
  // Function keys are 24% of the inner width, capped; for inner 260 this is min(110, 62) = 62.
  const int side = std::min(kMaxKeyWidth, inner * 24 / 100);
  const int left = static_cast<int>(bezel_.left());
  const int right = static_cast<int>(bezel_.right()) - side;
  keys_[0]->setGeometry(left, y, side, kKeyHeight);
  keys_[1]->setGeometry(right, y, side, kKeyHeight);
  keys_[2]->setGeometry(left, y + kKeyHeight + kKeyGap, side, kKeyHeight);
  keys_[3]->setGeometry(right, y + kKeyHeight + kKeyGap, side, kKeyHeight);
  const int navHeight = 2 * kKeyHeight + kKeyGap;
  // The pad is centred on the two rows of function keys: navHeight is 66, so its top is y + 33 -
  // 35 = y - 2.
  pad_->setGeometry(static_cast<int>(bezel_.center().x()) - kPad / 2, y + navHeight / 2 - kPad / 2,
                    kPad, kPad);
  y += navHeight + kGap;

  // Three columns separated by 2*kKeyGap; for inner 260 keyWidth = min(110, (260 - 24) / 3) = 78
  // and padWidth = 3*78 + 24 = 258.
  const int keyWidth = std::min(kMaxKeyWidth, (inner - 2 * kKeyGap * 2) / 3);
  const int padWidth = 3 * keyWidth + 2 * 2 * kKeyGap;
  const int padLeft = static_cast<int>(bezel_.center().x()) - padWidth / 2;
  for (int i = 0; i < 12; ++i) {
    // Key i sits in column i % 3 and row i / 3, so '*' (i = 9) is in row 3, column 0.
    keys_[static_cast<size_t>(4 + i)]->setGeometry(padLeft + (i % 3) * (keyWidth + 2 * kKeyGap),
                                                   y + (i / 3) * (kKeyHeight + kKeyGap), keyWidth,
                                                   kKeyHeight);
  }
  y += 4 * kKeyHeight + 3 * kKeyGap + kBottom;
  body_.setBottom(y);
  // Adds the desk margin on the right and bottom; for a 240-wide screen the width is 10 + 292 + 10
  // = 312.
  setFixedSize(static_cast<int>(body_.right()) + kDesk, y + kDesk);
  menuBar_->setGeometry(0, 0, width(), menu);
}

void PhoneFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient desk(0, 0, 0, height());
  desk.setColorAt(0, QColor(0xEE, 0xF0, 0xF3));
  desk.setColorAt(1, QColor(0xD5, 0xD9, 0xDF));
  painter.fillRect(rect(), desk);

  const qreal radius = 34;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 40));
  // The shadow is drawn first, 3 pixels lower, so the shell covers all of it except a strip along
  // its bottom edge.
  painter.drawRoundedRect(body_.translated(0, 3), radius, radius);
  QLinearGradient shell(body_.topLeft(), body_.topRight());
  shell.setColorAt(0, QColor(0x2B, 0x2F, 0x35));
  shell.setColorAt(0.5, QColor(0x45, 0x4A, 0x52));
  shell.setColorAt(1, QColor(0x2B, 0x2F, 0x35));
  painter.setBrush(shell);
  painter.setPen(QPen(QColor(0x15, 0x17, 0x1A), 1.2));
  painter.drawRoundedRect(body_, radius, radius);
  painter.setPen(QPen(QColor(255, 255, 255, 35), 1));
  painter.setBrush(Qt::NoBrush);
  // A faint light rim 2 pixels inside the shell's outline.
  painter.drawRoundedRect(body_.adjusted(2, 2, -2, -2), radius - 2, radius - 2);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x12, 0x13, 0x15));
  painter.drawRoundedRect(speaker_, 3, 3);
  painter.setBrush(QColor(0x0B, 0x0C, 0x0E));
  // Drawn on the frame itself; the screen widget, a child, covers its middle and leaves a kBezel
  // margin showing.
  painter.drawRoundedRect(bezel_, 8, 8);
  painter.setPen(QPen(QColor(255, 255, 255, 25), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(bezel_.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

bool PhoneFrame::eventFilter(QObject* watched, QEvent* event) {
  // Only widgets' events are read: events of other objects may come from
  // other threads (the UI queue's wake-up), read by their receivers under a
  // lock of their own.
  if (!watched->isWidgetType() ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !screen_ ||
      watched == this || DeliveringPhoneKey() ||
      !screen_->isAncestorOf(static_cast<QWidget*>(watched))) {
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // Keys with no phone meaning, such as letters, fall through to the focused control.
  if (!PhoneKeyOf(key->key(), key->modifiers())) return false;
  if (event->type() == QEvent::KeyPress) {
    keyPressEvent(key);
  } else {
    keyReleaseEvent(key);
  }
  // Consuming the event stops the control from also receiving a phone key.
  return true;
}

void PhoneFrame::keyPressEvent(QKeyEvent* event) {
  const uint8_t vk = PhoneKeyOf(event->key(), event->modifiers());
  if (!vk) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Auto-repeats are dropped, so holding a key sends one down and, on release, one up.
  if (!event->isAutoRepeat() && sink_) sink_(vk, true);
  event->accept();
}

void PhoneFrame::keyReleaseEvent(QKeyEvent* event) {
  const uint8_t vk = PhoneKeyOf(event->key(), event->modifiers());
  if (!vk) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  if (!event->isAutoRepeat() && sink_) sink_(vk, false);
  event->accept();
}

bool PhoneFrame::event(QEvent* event) {
  // The phone's own windows, not the handset's help, show over the screen.
  if (event->type() == QEvent::ToolTip &&
      screen_->geometry().contains(static_cast<QHelpEvent*>(event)->pos())) {
    // Returning true without calling QWidget::event keeps the handset's help tooltip off the
    // screen area.
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

void PhoneFrame::contextMenuEvent(QContextMenuEvent* event) {
  // A right-click over the screen opens no menu; elsewhere on the handset it pops up the Phone
  // menu.
  if (screen_->geometry().contains(event->pos())) return;
  menu_->popup(event->globalPos());
}

void PhoneFrame::SetRingHandler(RingHandler handler) {
  ring_ = std::move(handler);
  // An empty handler greys the menu item again.
  ringAction_->setEnabled(static_cast<bool>(ring_));
}

void PhoneFrame::SetDisplayOn(bool on) {
  if (QThread::currentThread() != thread()) {
    // The call re-posts itself to the frame's thread, where the widget changes run.
    PostToObjectThread(this, [this, on] { SetDisplayOn(on); });
    return;
  }
  displayOn_ = on;
  cover_->setVisible(!on);
  // Raising keeps the cover on top of its siblings, the screen widget included.
  if (!on) cover_->raise();
}

TestCallDialog* PhoneFrame::OpenTestCallDialog() {
  auto* dialog = new TestCallDialog(this);
  // The dialog deletes itself on close; the accepted slot reads Call() before that happens.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    // ring_ is read at acceptance, so a handler cleared while the dialog is open rings nothing.
    if (ring_) ring_(dialog->Call());
  });
  // open() returns at once; the dialog is modal only to this window.
  dialog->open();
  return dialog;
}

bool PhoneFrame::SaveScreenshot(const QString& path) const {
  // A supplied source is preferred; without one, the screen widget's own painting is grabbed.
  const QImage image = screenshot_ ? screenshot_() : screen_->grab().toImage();
  // A null image returns false without writing a file.
  return !image.isNull() && image.save(path, "PNG");
}

void PhoneFrame::AskForScreenshot() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save a screenshot"),
                                                    QStringLiteral("phone.png"),
                                                    QStringLiteral("PNG images (*.png)"));
  // An empty path means the file dialog was cancelled, so nothing is saved and no warning is
  // shown.
  if (path.isEmpty()) return;
  if (!SaveScreenshot(path)) {
    QMessageBox::warning(this, QStringLiteral("Screenshot"),
                         QStringLiteral("The screenshot could not be saved to %1.").arg(path));
  }
}

}  // namespace orvane::device
