/*
 * Starts the live phone for a test device and gives tests short ways to drive it: open telephony
 * and radio clients whose recorders collect events, ring the phone from the network, move the
 * manual clock and read call snapshots. LivePhoneTest owns the device and the phone, and its
 * helpers reach the services through phone_, so phone_ must hold a started phone whenever one of
 * them runs. A recorder's wait looks at everything received so far, so an event that came before
 * the wait still counts.
 */
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {

std::unique_ptr<device::LivePhoneServices> StartLivePhone(TestDevice& device,
                                                          const device::LivePhoneOptions& options) {
  std::string error;
  auto phone = device::LivePhoneServices::Create(device.device(), &error, options);
  // A failed start throws with the reason from Create, so the test stops at once instead of
  // running against a null phone.
  if (!phone) throw std::runtime_error("cannot start the live phone: " + error);
  return phone;
}

void RestartLivePhone(TestDevice& device, std::unique_ptr<device::LivePhoneServices>& phone) {
  // The old services go before the new ones start, so two live phones never run on one device at
  // the same time; the restart always uses default options.
  phone.reset();
  phone = StartLivePhone(device);
}

bool LineRecorder::WaitForReply(int32_t request, int32_t* result) {
  const auto isReply = [&](const LineEvent& e) {
    return e.message == LineMessage::Reply && e.param1 == static_cast<uint32_t>(request);
  };
  if (!WaitFor(isReply)) return false;
  // Every matching reply is visited, so if the same request id was replied to more than once, the
  // last one's result is what the caller gets.
  for (const LineEvent& e : items()) {
    if (isReply(e) && result) *result = static_cast<int32_t>(e.param2);
  }
  return true;
}

bool RadioRecorder::WaitForResult(int32_t command, uint32_t* result,
                                  std::vector<RadioCallInfo>* calls) {
  const auto isResult = [&](const RadioResult& r) {
    return r.command == static_cast<uint32_t>(command);
  };
  if (!results.WaitFor(isResult)) return false;
  // As with line replies, the last result for the command wins, and calls is overwritten with that
  // result's call list.
  for (const RadioResult& r : results.items()) {
    if (!isResult(r)) continue;
    if (result) *result = r.result;
    if (calls) *calls = r.calls;
  }
  return true;
}

std::vector<RadioNotificationCode> RadioRecorder::Codes() {
  std::vector<RadioNotificationCode> codes;
  for (const RadioNotification& n : notifications.items()) codes.push_back(n.code);
  return codes;
}

LivePhoneTest::LivePhoneTest(device::LivePhoneOptions options)
    : phone_(StartLivePhone(device_, options)) {}

LivePhoneTest::~LivePhoneTest() = default;

std::unique_ptr<LineClient> LivePhoneTest::OpenLine(uint32_t privileges, uint32_t line) {
  auto client = std::make_unique<LineClient>();
  client->session = phone_->telephony().Initialize(u"test", &client->events);
  EXPECT_TRUE(client->session);
  client->line = client->session->OpenLine(line, device::kHighestLineApiVersion, privileges,
                                           kMediaModeInteractiveVoice);
  EXPECT_NE(client->line, 0u);
  return client;
}

std::unique_ptr<RadioRecorder> LivePhoneTest::OpenRadio() {
  auto recorder = std::make_unique<RadioRecorder>();
  recorder->session = phone_->radio().Initialize(1, recorder.get(), kRadioAllNotificationClasses);
  EXPECT_TRUE(recorder->session);
  return recorder;
}

device::CallId LivePhoneTest::Ring(std::u16string_view number, uint32_t line) {
  std::string error;
  device::Network::IncomingCall call;
  call.number = number;
  // An empty number rings as a withheld caller.
  call.withheld = number.empty();
  call.line = line;
  const device::CallId id = network().Ring(call, &error);
  EXPECT_NE(id, 0u) << error;
  return id;
}

void LivePhoneTest::Advance(int64_t ms) {
  device_.clock().Advance(ms);
  // The timers look at the new time before Flush, so whatever they set off is handled before the
  // test checks.
  phone_->timers().Sync();
  phone_->Flush();
}

device::CallSnapshot LivePhoneTest::Call(device::CallId id) {
  const auto call = network().FindCall(id);
  EXPECT_TRUE(call) << "no call " << id;
  // A missing call fails the expectation but returns an empty snapshot so the test can go on.
  return call.value_or(device::CallSnapshot{});
}

std::vector<LineEvent> LivePhoneTest::EventsOf(LineRecorder& recorder, CallHandle call) {
  std::vector<LineEvent> out;
  for (const LineEvent& e : recorder.items()) {
    // Replies have no call, so every reply in the recorder is kept, whatever call it answered.
    if (e.call == call || (e.message == LineMessage::Reply)) out.push_back(e);
  }
  return out;
}

}  // namespace orvane::test
