/*
 * Maps phone operations and failure modes to and from their names by their position in two name
 * tables. It keeps one atomic mode per operation, indexed by the enum's value.
 */
#include "device/network/failure_switches.h"

namespace orvane::device {
namespace {

// The order must match the PhoneOperation enum, because names are both looked up and parsed by the
// enumerator's value.
constexpr std::array<std::string_view, kPhoneOperationCount> kOperationNames = {
    "answer",     "drop",      "hangup",   "equipment-state", "registration",
    "forwarding", "call-list", "sms-open", "sms-send",        "leds"};
constexpr std::array<std::string_view, 3> kModeNames = {"none", "fail", "no-reply"};

}  // namespace

std::string_view PhoneOperationName(PhoneOperation op) {
  // No range check: op must be one of the declared enumerators.
  return kOperationNames[static_cast<size_t>(op)];
}

std::optional<PhoneOperation> PhoneOperationFromName(std::string_view name) {
  for (size_t i = 0; i < kOperationNames.size(); ++i) {
    // A linear, exact, case-sensitive search; an unknown name gives nullopt.
    if (kOperationNames[i] == name) return static_cast<PhoneOperation>(i);
  }
  return std::nullopt;
}

std::string_view FailureModeName(FailureMode mode) {
  return kModeNames[static_cast<size_t>(mode)];
}

std::optional<FailureMode> FailureModeFromName(std::string_view name) {
  for (size_t i = 0; i < kModeNames.size(); ++i) {
    if (kModeNames[i] == name) return static_cast<FailureMode>(i);
  }
  return std::nullopt;
}

bool FailureModeApplies(PhoneOperation op, FailureMode mode) {
  if (mode != FailureMode::NoReply) return true;
  switch (op) {
    case PhoneOperation::SmsOpen:
    case PhoneOperation::Leds:
      return false;
    case PhoneOperation::Answer:
    case PhoneOperation::Drop:
    case PhoneOperation::Hangup:
    case PhoneOperation::EquipmentState:
    case PhoneOperation::Registration:
    case PhoneOperation::Forwarding:
    case PhoneOperation::CallList:
    case PhoneOperation::SmsSend:
      return true;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

bool FailureSwitches::Set(PhoneOperation op, FailureMode mode) {
  if (!FailureModeApplies(op, mode)) return false;
  // Each switch is a separate atomic, so setting one does not block readers of the others.
  modes_[static_cast<size_t>(op)] = mode;
  return true;
}

FailureMode FailureSwitches::Mode(PhoneOperation op) const {
  return modes_[static_cast<size_t>(op)].load();
}

void FailureSwitches::ClearAll() {
  for (auto& mode : modes_) mode = FailureMode::None;
}

}  // namespace orvane::device
