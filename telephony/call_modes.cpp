/*
 * Switches the call mode and drives the radio for the flight modes through an equipment session.
 * SetCallMode ends any running super-flight thread before acting. Returning to a normal mode
 * powers the radio up again and re-registers automatically. Super flight runs a background
 * sequence: full power, manual registration on the operator kNoNetworkOperator, then minimum
 * power. Every radio request goes through RequestAndWait, which stops waiting when stop_, abort_
 * or the shared reply event is set.
 */
#include "telephony/call_modes.h"

#include "base/log.h"

namespace orvane {
namespace {

constexpr char kModesLog[] = "orvane.modes";
constexpr char16_t kNoNetworkOperator[] = u"86";

}  // namespace

// Without an event service the stop and abort events stay null. Pause then returns at once and
// RequestAndWait ignores them.
CallModes::CallModes(const Platform& platform, std::function<void()> changed,
                     std::shared_ptr<Event> replyEvent, RadioWaits waits)
    : platform_(platform),
      changed_(std::move(changed)),
      reply_(std::move(replyEvent)),
      waits_(waits) {
  if (platform_.events) {
    stop_ = platform_.events->CreateEvent({}, true, false);
    abort_ = platform_.events->CreateEvent({}, true, false);
  }
}

CallModes::~CallModes() {
  Stop();
}

void CallModes::Stop() {
  if (stop_) stop_->Set();
  if (superFlight_.joinable()) superFlight_.join();
}

void CallModes::SetCallMode(CallMode mode) {
  // Asking again for the flight mode that is already active does nothing. The other modes always
  // rerun.
  if ((mode == CallMode::Flight || mode == CallMode::SuperFlight) && mode_ == mode) return;
  // A sequence still running would go on to switch the radio off.
  const bool sequenceEnded = superFlightRunning_;
  // This joins any running sequence, so the switch below never races it.
  EndSuperFlight();
  switch (mode) {
    case CallMode::Normal:
    case CallMode::RejectAll:
    case CallMode::AllSilent:
      // LeaveRadioOff reads the old mode_, so it must run before mode_ is reassigned.
      LeaveRadioOff(sequenceEnded);
      mode_ = mode;
      if (changed_) changed_();
      return;
    case CallMode::Flight:
      mode_ = mode;
      if (changed_) changed_();
      // Plain flight only lowers the radio to minimum power, with no registration step.
      if (session_) session_->SetEquipmentState(line_, EquipmentState::Minimum);
      return;
    case CallMode::SuperFlight:
      mode_ = mode;
      if (changed_) changed_();
      superFlightRunning_ = true;
      // The thread runs until the sequence finishes or stop_ or abort_ ends its waits.
      // EndSuperFlight and Stop join it.
      superFlight_ = std::thread([this] {
        RunSuperFlight();
        superFlightRunning_ = false;
      });
      return;
  }
}

void CallModes::EndSuperFlight() {
  if (!superFlight_.joinable()) return;
  if (abort_) abort_->Set();
  superFlight_.join();
  // abort_ is cleared after the join, so a later sequence does not see an old abort.
  if (abort_) abort_->Reset();
}

void CallModes::Pause(int32_t ms) {
  if (!stop_ || !abort_ || !platform_.events) return;
  // The wait returns early when either event is set, so ending or stopping cuts a pause short.
  Event* ends[] = {stop_.get(), abort_.get()};
  platform_.events->WaitForAny(ends, ms);
}

bool CallModes::RequestAndWait(const std::function<int32_t()>& request, int32_t timeoutMs) {
  if (!session_ || !reply_ || !platform_.events) return false;
  // A zero wait result counts as set, so no new request starts once the sequence is being ended.
  if (stop_ && platform_.events->WaitFor(*stop_, 0) == 0) return false;
  if (abort_ && platform_.events->WaitFor(*abort_, 0) == 0) return false;
  // The reply is reset before the request, so a reply left over from an earlier request cannot
  // count.
  reply_->Reset();
  if (request() < 0) LogDebug(kModesLog, "the phone refused a radio request");
  Event* waits[] = {stop_.get(), abort_.get(), reply_.get()};
  // Only the reply event, index 2 of the wait list, counts as success; a timeout, stop or abort
  // gives false.
  return platform_.events->WaitForAny(waits, timeoutMs) == 2;
}

void CallModes::LeaveRadioOff(bool sequenceEnded) {
  const CallMode mode = mode_;
  if ((mode != CallMode::Flight && mode != CallMode::SuperFlight) || !session_) return;
  EquipmentState state = EquipmentState::Unknown;
  // If the radio is already at full power, it is not powered up again.
  if (session_->GetEquipmentState(line_, &state) >= 0 && state == EquipmentState::Full) {
    // A sequence ended halfway may have left the phone registered by hand
    // on the network that does not exist.
    if (sequenceEnded) session_->Register(line_, RegisterMode::Automatic, {}, OperatorFormat::None);
    return;
  }
  if (RequestAndWait([&] { return session_->SetEquipmentState(line_, EquipmentState::Full); },
                     waits_.fullPower)) {
    Pause(waits_.afterFullPower);
  }
  // Automatic registration follows even when full power was not confirmed.
  session_->Register(line_, RegisterMode::Automatic, {}, OperatorFormat::None);
}

void CallModes::RunSuperFlight() {
  if (!session_) return;
  const auto full = [&] { return session_->SetEquipmentState(line_, EquipmentState::Full); };
  const auto minimum = [&] { return session_->SetEquipmentState(line_, EquipmentState::Minimum); };
  EquipmentState state = EquipmentState::Unknown;
  // Power comes up first only when the state can be read and is not full. Registration needs the
  // radio on.
  if (session_->GetEquipmentState(line_, &state) >= 0 && state != EquipmentState::Full) {
    if (RequestAndWait(full, waits_.fullPower)) Pause(waits_.afterFullPower);
  }
  if (RequestAndWait(
          [&] {
            return session_->Register(line_, RegisterMode::Manual, kNoNetworkOperator,
                                      OperatorFormat::Numeric);
          },
          waits_.manualRegister)) {
    Pause(waits_.afterRegister);
  }
  // A confirmed minimum power ends the sequence. Otherwise the retry below runs each step once
  // more, with the retry timeout and without checking the results.
  if (RequestAndWait(minimum, waits_.minimumPower)) return;
  // The radio did not confirm minimum power: try the whole way once more.
  LogDebug(kModesLog, "super flight: no reply to minimum power; trying again");
  RequestAndWait(full, waits_.retry);
  RequestAndWait(
      [&] { return session_->Register(line_, RegisterMode::Automatic, {}, OperatorFormat::None); },
      waits_.retry);
  RequestAndWait(minimum, waits_.retry);
}

}  // namespace orvane
