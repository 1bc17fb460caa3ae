/*
 * KeypadBar builds a search line with its sign keys and, below it, a grid of KeyButtons that paint
 * themselves. Each button's click goes through Press to the keyPressed callback. Refresh redraws
 * the line text, the sign faces and the height from text_, firstLetter_ and expanded_, so every
 * setter ends by calling it. It reads buttons_ by index, so it may run only after every button
 * exists.
 */
#include "ui/keypad_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/qt_text.h"

namespace orvane {
namespace {

constexpr uint32_t kKeypadSearchName = 42310;
constexpr int kKeypadLineHeight = 29;
// The closed height is one 29-pixel line; opening adds two 30-pixel rows, 29 + 2 * 30 = 89, which
// matches kKeypadOpenHeight.
constexpr int kKeypadRowHeight = 30;

// The letters under a digit key ("#" stands for the digits of a name).
QString LettersOf(char16_t key) {
  switch (key) {
    case u'2':
      return QStringLiteral("abc");
    case u'3':
      return QStringLiteral("def");
    case u'4':
      return QStringLiteral("ghi");
    case u'5':
      return QStringLiteral("jkl");
    case u'6':
      return QStringLiteral("mno");
    case u'7':
      return QStringLiteral("pqrs");
    case u'8':
      return QStringLiteral("tuv");
    case u'9':
      return QStringLiteral("wxyz");
    case u'#':
      return QStringLiteral("0-9");
    default:
      // "1", "X", "C", "~" and "^" get no letters, so paintEvent leaves out both the gap and the
      // letters and centres the face alone.
      return {};
  }
}

// A key drawn as the keypad draws it: the character large and bold, its
// letters small and light beside it; the keys without letters show a sign.
class KeyButton : public QToolButton {
 public:
  KeyButton(char16_t key, int scale, QWidget* parent)
      : QToolButton(parent), key_(key), scale_(scale) {}
  void SetSign(QString sign) {
    sign_ = std::move(sign);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Shrunk by one pixel so that drawRect's outline stays inside the widget on the right and
    // bottom.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QPalette& pal = palette();
    p.fillRect(r, isDown() ? pal.highlight() : pal.button());
    p.setPen(pal.mid().color());
    p.drawRect(r);
    const QColor ink = isDown() ? pal.highlightedText().color() : pal.buttonText().color();
    QFont big = font();
    big.setPixelSize(17 * scale_);
    big.setBold(true);
    QFont small = font();
    small.setPixelSize(12 * scale_);
    small.setWeight(QFont::Light);
    const QString letters = LettersOf(key_);
    const QString face = sign_.isEmpty() ? QString(QChar(key_)) : sign_;
    // A sign such as "Aa" or "⌫" replaces the key's own character and is drawn at 13 rather than
    // 17 pixels per scale unit.
    if (!sign_.isEmpty()) big.setPixelSize(13 * scale_);
    const int faceWidth = QFontMetrics(big).horizontalAdvance(face);
    const int lettersWidth = letters.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(letters);
    const int gap = letters.isEmpty() ? 0 : 2 * scale_;
    // Face, gap and letters are centred as one block. For example, at scale 1 a face 10 wide, gap
    // 2 and letters 20 wide start 16 pixels left of the centre.
    int x = r.center().x() - (faceWidth + gap + lettersWidth) / 2;
    p.setPen(ink);
    p.setFont(big);
    p.drawText(QRect(x, r.top(), faceWidth, r.height()), Qt::AlignVCenter, face);
    if (key_ == u'1') {
      // The word gap: a small space sign under the digit.
      const int y = r.bottom() - 6 * scale_;
      p.drawLine(x, y, x + faceWidth, y);
    }
    if (!letters.isEmpty()) {
      x += faceWidth + gap;
      p.setFont(small);
      p.drawText(QRect(x, r.top(), lettersWidth, r.height()), Qt::AlignVCenter, letters);
    }
  }

 private:
  char16_t key_;
  int scale_;
  QString sign_;
};

}  // namespace

KeypadBar::KeypadBar(int scale, QWidget* parent) : QWidget(parent), scale_(scale) {
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* top = new QWidget(this);
  top->setFixedHeight(kKeypadLineHeight * scale_);
  auto* line = new QHBoxLayout(top);
  line->setContentsMargins(2 * scale_, scale_, scale_, scale_);
  line->setSpacing(scale_);
  line_ = new QLabel(top);
  line_->setProperty(kControlIdProperty, static_cast<uint>(kKeypadTextControl));
  line_->setAccessibleName(StringText(kKeypadSearchName));
  line_->setTextFormat(Qt::PlainText);
  line_->setFrameShape(QFrame::StyledPanel);
  line_->setMinimumWidth(20 * scale_);
  line->addWidget(line_, 1);
  keys_ = new QWidget(this);
  keys_->setFixedHeight(2 * kKeypadRowHeight * scale_);
  auto* grid = new QGridLayout(keys_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The grid position comes from n = key - '1': row n / 5, column n % 5. So "1".."5" fill row 0
  // and "6".."9" fill row 1, columns 0 to 3, and "#" takes the free row 1, column 4. "X", "C", "~"
  // and "^" go onto the top line in array order, each 24 pixels wide.
  for (size_t i = 0; i < kKeypadKeys.size(); ++i) {
    QToolButton* button = MakeKey(i);
    buttons_[i] = button;
    const char16_t key = kKeypadKeys[i];
    if (key >= u'1' && key <= u'9') {
      const int n = key - u'1';
      grid->addWidget(button, n / 5, n % 5);
    } else if (key == u'#') {
      grid->addWidget(button, 1, 4);
    } else {
      button->setFixedWidth(24 * scale_);
      line->addWidget(button);
    }
    // Line keys are 27 high so they fit the 29-high top, whose layout takes one scale unit of
    // margin above and below.
    button->setFixedHeight((key >= u'1' && key <= u'9') || key == u'#'
                               ? kKeypadRowHeight * scale_
                               : (kKeypadLineHeight - 2) * scale_);
  }
  outer->addWidget(top);
  outer->addWidget(keys_);
  // Sets the sign faces and the fixed height, which needs every buttons_ slot filled by the loop
  // above.
  Refresh();
}

QToolButton* KeypadBar::MakeKey(size_t index) {
  const char16_t key = kKeypadKeys[index];
  auto* button = new KeyButton(key, scale_, this);
  // Ids follow the array index, so "X" at index 9 gets 1319 and "^" at index 13 gets 1323.
  button->setProperty(kControlIdProperty, static_cast<uint>(kKeypadFirstKeyControl + index));
  button->setAccessibleName(QString(QChar(key)));
  // The list keeps the focus: the keys are tapped, never walked to.
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The key is captured by value, so each button always reports its own character.
  QObject::connect(button, &QToolButton::clicked, [this, key] { Press(key); });
  return button;
}

void KeypadBar::Press(char16_t key) {
  // The keypad opens or closes even when no callback is set, and "^" is still forwarded
  // afterwards.
  if (key == u'^') {
    SetExpanded(!expanded_);
  }
  if (!keyPressed) return;
  switch (key) {
    case u'X':
      // "X" and "C" reach the list as the codes 8 and 12 rather than as their letters; every other
      // key is sent as its own character.
      keyPressed(8);
      return;
    case u'C':
      keyPressed(12);
      return;
    default:
      keyPressed(key);
      return;
  }
}

void KeypadBar::SetText(const std::u16string& text) {
  text_ = text;
  Refresh();
}

std::u16string KeypadBar::text() const {
  return text_;
}

void KeypadBar::SetFirstLetter(bool firstLetter) {
  firstLetter_ = firstLetter;
  Refresh();
}

void KeypadBar::SetExpanded(bool expanded) {
  expanded_ = expanded;
  // Hiding the rows alone would leave empty space, so the fixed height is also set from heightNow.
  keys_->setVisible(expanded_);
  setFixedHeight(heightNow());
  Refresh();
}

int KeypadBar::heightNow() const {
  return (expanded_ ? kKeypadOpenHeight : kKeypadClosedHeight) * scale_;
}

void KeypadBar::Refresh() {
  const QString text = QText(text_);
  // Four scale units are kept free inside the label. When the width leaves no room, the text is
  // set whole instead of being elided to nothing; ElideLeft drops the start, so the last keys
  // typed stay visible.
  const int room = std::max(0, line_->contentsRect().width() - 4 * scale_);
  // Too long a search shows its end: the keys typed last.
  line_->setText(room > 0 ? line_->fontMetrics().elidedText(text, Qt::ElideLeft, room) : text);
  // The property keeps the full, uncut search even when the shown text is elided.
  line_->setProperty(kControlTextProperty, text);
  // The indices follow kKeypadKeys: 9 "X", 10 "C", 11 "~" and 13 "^". Index 12 ("#") gets no sign
  // and keeps its own character. "~" shows "A…" in first-letter mode and "Aa" otherwise.
  static_cast<KeyButton*>(buttons_[11])
      ->SetSign(firstLetter_ ? QStringLiteral("A…") : QStringLiteral("Aa"));
  static_cast<KeyButton*>(buttons_[9])->SetSign(QStringLiteral("⌫"));
  static_cast<KeyButton*>(buttons_[10])->SetSign(QStringLiteral("C"));
  static_cast<KeyButton*>(buttons_[13])
      ->SetSign(expanded_ ? QStringLiteral("▼") : QStringLiteral("▲"));
  setFixedHeight(heightNow());
}

}  // namespace orvane
