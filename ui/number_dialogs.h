// Two small dialogs about a number: the name and number of an entry
// (dialog 157, also a SIM entry's editor) and a number edited before it is
// dialled (dialog 101).
#pragma once

#include <string>

#include "firewall/phone_actions.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kNameNumberDialog = 157;
inline constexpr uint16_t kNameField = 11625;
inline constexpr uint16_t kNumberField = 11623;
inline constexpr uint16_t kEditDialDialog = 101;
inline constexpr uint16_t kEditDialField = 1000;

// The longest name and number read back (the phone's 260-unit buffers).
inline constexpr uint16_t kMaxNameNumberText = 259;

// OK refuses an empty name ("Введите имя!"), then an empty number
// ("Введите номер!"); both under "Предупреждение".
std::optional<Refusal> CheckNameNumber(std::u16string_view name, std::u16string_view number);

class NameNumberDialog : public PhoneDialog {
 public:
  NameNumberDialog(const Platform& platform, std::u16string name, std::u16string number);
  const std::u16string& name() const { return name_; }
  const std::u16string& number() const { return number_; }

 protected:
  void Load() override;
  std::optional<Refusal> Check() override;
  void Store() override;

 private:
  std::u16string name_;
  std::u16string number_;
};

// Shows the number for editing; OK dials what the field holds. True when
// something was dialled.
bool EditAndDial(const Platform& platform, WindowHandle owner, const PhoneActions& actions,
                 std::u16string_view number);

}  // namespace orvane
