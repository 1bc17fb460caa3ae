#include "firewall/phone_actions.h"

#include "base/log.h"
#include "callerid/number_rules.h"

namespace orvane {
namespace {

// Names and numbers come from contacts and call logs: keep the characters
// that would end a quoted argument or an address out of the command line,
// so that no text can add arguments of its own.
std::u16string ArgumentText(std::u16string_view text, bool isName) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'"' || c == u'\r' || c == u'\n' || c == 0) continue;
    if (isName && (c == u'<' || c == u'>')) continue;
    out += c;
  }
  return out;
}

}  // namespace

PhoneActions::PhoneActions(const Platform& platform, std::u16string ipPrefix)
    : platform_(platform), ipPrefix_(std::move(ipPrefix)) {
  // Read into the usual 260-unit buffer: a longer path is not taken.
  if (platform_.registry) {
    siblingPath_ =
        ReadString(*platform_.registry, Hive::CurrentUser, kSiblingSmsKey, u"Path").value_or(u"");
  }
}

bool PhoneActions::Dial(std::u16string_view number) const {
  if (number.empty() || !platform_.calls) return false;
  return platform_.calls->RequestMakeCall(number);
}

bool PhoneActions::DialWithIpPrefix(std::u16string_view number) const {
  return orvane::DialWithIpPrefix(number, ipPrefix_, platform_.calls);
}

std::u16string PhoneActions::MessagingArguments(std::u16string_view number,
                                                std::u16string_view name) {
  const std::u16string n = ArgumentText(number, false);
  if (name.empty()) return u"-service \"SMS\" -to \"" + n + u"\"";
  return u"-service \"SMS\" -to \"" + ArgumentText(name, true) + u"<" + n + u">\"";
}

std::u16string PhoneActions::SiblingArguments(std::u16string_view number,
                                              std::u16string_view name) {
  const std::u16string n = ArgumentText(number, false);
  if (name.empty()) return n;
  return u"\"" + ArgumentText(name, true) + u"\"<" + n + u">";
}

bool PhoneActions::ComposeSms(std::u16string_view number, std::u16string_view name) const {
  if (number.empty() || !platform_.shellUi) return false;
  return platform_.shellUi->Execute(kMessagingProgram, MessagingArguments(number, name));
}

bool PhoneActions::ComposeWithSibling(std::u16string_view number, std::u16string_view name) const {
  if (number.empty() || siblingPath_.empty() || !platform_.shellUi) return false;
  return platform_.shellUi->Execute(siblingPath_, SiblingArguments(number, name));
}

}  // namespace orvane
