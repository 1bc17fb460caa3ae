// PhoneActions: what the call and contact views offer besides the firewall:
// dialling (with or without the IP-dial prefix) and composing an SMS in the
// phone's messaging program or in a sibling SMS program, when one is
// installed ("Software\Missivo" "Path").
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace orvane {

inline constexpr char16_t kMessagingProgram[] = u"tmail";
inline constexpr char16_t kSiblingSmsKey[] = u"Software\\Missivo";

class PhoneActions {
 public:
  // Reads the sibling program's path once.
  PhoneActions(const Platform& platform, std::u16string ipPrefix);

  // Asks the phone application to call the number; false for an empty
  // number or when the request cannot be made.
  bool Dial(std::u16string_view number) const;
  bool DialWithIpPrefix(std::u16string_view number) const;
  // Starts "tmail" composing an SMS to the number (with the name, when
  // given); false for no number or when the program cannot be started.
  bool ComposeSms(std::u16string_view number, std::u16string_view name) const;
  // Starts the sibling SMS program; false without a number or without the
  // program.
  bool ComposeWithSibling(std::u16string_view number, std::u16string_view name) const;
  bool HasSibling() const { return !siblingPath_.empty(); }
  const std::u16string& siblingPath() const { return siblingPath_; }

  // The command lines, for the tests and the views.
  static std::u16string MessagingArguments(std::u16string_view number, std::u16string_view name);
  static std::u16string SiblingArguments(std::u16string_view number, std::u16string_view name);

 private:
  Platform platform_;
  std::u16string ipPrefix_;
  std::u16string siblingPath_;
};

}  // namespace orvane
