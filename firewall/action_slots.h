// The eleven action slots of a firewall rule. A slot is absent or present;
// a present slot holds a text, which may be empty. For the choice slots the
// text's first code unit is the choice code (an empty text is code 0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr int kSlotCount = 11;

// Slot indices.
inline constexpr int kSlotPhoneAction = 0;    // code: PhoneAction
inline constexpr int kSlotRingSound = 1;      // sound file, "|" random, "?" spoken number
inline constexpr int kSlotCallerWindow = 2;   // skin: "" default, "|" picture, "*" random, path
inline constexpr int kSlotRingType = 3;       // code: RingType
inline constexpr int kSlotSmsReply = 5;       // the reply text, line breaks allowed
inline constexpr int kSlotPhoto = 6;          // picture file
inline constexpr int kSlotDeleteFromLog = 7;  // flag: presence is the value
inline constexpr int kSlotReportMissed = 8;   // flag: presence is the value
inline constexpr int kSlotRingVolume = 9;     // code: RingVolume

// Choice codes of slot 0.
enum class PhoneAction : char16_t { HangUp = 0, Answer = 1, AnswerThenHangUp = 2 };
// Choice codes of slot 3.
enum class RingType : char16_t {
  Ring = 1,
  SingleRing = 2,
  Increasing = 3,
  Vibrate = 4,
  VibrateAndRing = 5,
  VibrateThenRing = 6,
  Silent = 7,
  RingThenVibrate = 8,
  System = 9,
};
// Choice codes of slot 9: Silent, volume 1 to 4, maximum.
enum class RingVolume : char16_t {
  Silent = 1,
  Volume1 = 2,
  Volume2 = 3,
  Volume3 = 4,
  Volume4 = 5,
  Maximum = 6,
};

// Slot 1 texts with a meaning of their own.
inline constexpr char16_t kRandomRing[] = u"|";
inline constexpr char16_t kSpeakNumber[] = u"?";
// Slot 2 texts with a meaning of their own (an empty text is the default skin).
inline constexpr char16_t kStandardPicture[] = u"|";
inline constexpr char16_t kRandomSkin[] = u"*";

// The longest slot text a firewall data file line can carry once its line
// breaks are encoded: "A" + index + text + CR LF in 259 code units.
inline constexpr size_t kMaxSlotTextUnits = 255;

class ActionSlots {
 public:
  bool Has(int index) const { return Valid(index) && slots_[index].has_value(); }
  // The slot's text; null for an absent slot.
  const std::u16string* Text(int index) const { return Has(index) ? &*slots_[index] : nullptr; }
  // The choice code: the first code unit, 0 for an empty or absent slot.
  char16_t Code(int index) const {
    return Has(index) && !slots_[index]->empty() ? (*slots_[index])[0] : 0;
  }
  // Makes the slot present with the text, cut at a zero code unit (the
  // text's end on the phone) and so that a data file line can hold it. Slot 10 is never set (a data
  // file could not name it: slot indices are read as one digit); other indices outside 0 to 9 are
  // ignored.
  void Set(int index, std::u16string_view text);
  // Code 0 is the empty text.
  void SetCode(int index, char16_t code) { Set(index, std::u16string_view(&code, code ? 1 : 0)); }
  // Present without a text (the flag slots).
  void SetPresent(int index) { Set(index, {}); }
  void Remove(int index) {
    if (Valid(index)) slots_[index].reset();
  }
  // The highest slot index that can be set.
  static constexpr int kLastSettable = 9;
  void Clear() { slots_ = {}; }
  bool Empty() const;

  friend bool operator==(const ActionSlots&, const ActionSlots&) = default;

 private:
  static bool Valid(int index) { return index >= 0 && index < kSlotCount; }
  std::array<std::optional<std::u16string>, kSlotCount> slots_;
};

}  // namespace orvane
