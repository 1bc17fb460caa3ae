// The on-screen keypad under a contact list: the search typed so far and
// the keys "1" to "9", "#", "X" (take the last key back), "C" (clear), "~"
// (search by first letters or by whole spellings) and "^" (open or close
// the keypad). Closed, it shows the search line with "~", "X", "C" and "^"
// (29 pixels); open, two rows of keys below it (89 pixels). A key sends its
// character to the list and leaves the focus with the list. Every key is a
// button with a control id of its own.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QGridLayout;
class QLabel;
class QToolButton;

namespace orvane {

inline constexpr uint16_t kKeypadTextControl = 1301;
// The keys, in the order of kKeypadKeys: kKeypadFirstKeyControl + index.
inline constexpr uint16_t kKeypadFirstKeyControl = 1310;
// "1".."9", then X, C, ~, #, ^.
inline constexpr std::array<char16_t, 14> kKeypadKeys = {u'1', u'2', u'3', u'4', u'5', u'6', u'7',
                                                         u'8', u'9', u'X', u'C', u'~', u'#', u'^'};
inline constexpr int kKeypadOpenHeight = 89;
inline constexpr int kKeypadClosedHeight = 29;

class KeypadBar : public QWidget {
 public:
  // scale: device pixels per layout pixel.
  KeypadBar(int scale, QWidget* parent);

  // The search shown (the list's), cut at its left end when too long.
  void SetText(const std::u16string& text);
  std::u16string text() const;
  // The search mode the "~" key shows.
  void SetFirstLetter(bool firstLetter);
  bool expanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  // The height it takes now, in device pixels.
  int heightNow() const;
  // A key pressed: what the list is sent ("#", 8 for X, 12 for C, "~",
  // "^" and the digits). The keypad opens and closes itself on "^".
  std::function<void(char16_t key)> keyPressed;

 private:
  QToolButton* MakeKey(size_t index);
  void Press(char16_t key);
  void Refresh();

  int scale_;
  bool expanded_ = true;
  bool firstLetter_ = false;
  std::u16string text_;
  QLabel* line_;
  QWidget* keys_;
  std::array<QToolButton*, kKeypadKeys.size()> buttons_{};
};

}  // namespace orvane
