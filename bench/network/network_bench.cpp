// Latency of an incoming call's caller ID: from Ring reaching the phone's
// network to the caller-ID notification reaching a program's telephony
// callback, and separately its radio callback. Every iteration is one call
// on a live phone with a telephony owner, a monitor and a radio client (as
// the program and the phone application have); the call is hung up and the
// phone settled (ringer, call log) outside the measured time.
//
//   build/bench/network/orvane_network_bench
//
// Reports the median and 90th percentile of the iterations in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "bench/bench_phone.h"
#include "device/network/live_phone_services.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

// Notes when the caller ID of a call arrives.
class Arrival {
 public:
  void Mark(uint32_t call) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    call_ = call;
    at_ = now;
    changed_.notify_all();
  }
  Clock::time_point WaitFor(uint32_t call) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return call_ == call; });
    return at_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t call_ = 0;
  Clock::time_point at_;
};

class LineClient : public LineCallback {
 public:
  void OnLineEvent(const LineEvent& e) override {
    if (e.message == LineMessage::CallInfo && e.param1 == kCallInfoCallerId) arrival.Mark(e.call);
  }
  Arrival arrival;
};

class RadioListener : public RadioClient {
 public:
  void OnRadioNotification(const RadioNotification& n) override {
    if (n.code == RadioNotificationCode::CallerId) arrival.Mark(n.call.callId);
  }
  void OnRadioResult(uint32_t, uint32_t, const std::vector<RadioCallInfo>&) override {}
  Arrival arrival;
};

enum class Path { Telephony, Radio };

void RingToCallerId(benchmark::State& state, Path path) {
  bench::BenchPhone phone;
  std::string error;
  auto live = device::LivePhoneServices::Create(phone.device(), &error);
  if (!live) {
    state.SkipWithError(error.c_str());
    return;
  }
  LineClient owner;
  LineClient monitor;
  RadioListener radio;
  auto ownerSession = live->telephony().Initialize(u"program", &owner);
  auto monitorSession = live->telephony().Initialize(u"phone", &monitor);
  ownerSession->OpenLine(0, device::kHighestLineApiVersion, kPrivilegeOwner | kPrivilegeMonitor,
                         kMediaModeInteractiveVoice);
  monitorSession->OpenLine(0, device::kHighestLineApiVersion, kPrivilegeMonitor,
                           kMediaModeInteractiveVoice);
  auto radioSession = live->radio().Initialize(1, &radio, kRadioAllNotificationClasses);

  device::Network& network = live->network();
  device::Network::IncomingCall call;
  call.number = u"13912345678";
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = Clock::now();
    const device::CallId id = network.Ring(call);
    const auto arrived =
        path == Path::Telephony ? owner.arrival.WaitFor(id) : radio.arrival.WaitFor(id);
    const double seconds = std::chrono::duration<double>(arrived - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
    network.RemoteHangup(id);
    live->Flush();
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
}

void BM_RingToTelephonyCallerId(benchmark::State& state) {
  RingToCallerId(state, Path::Telephony);
}
void BM_RingToRadioCallerId(benchmark::State& state) {
  RingToCallerId(state, Path::Radio);
}

BENCHMARK(BM_RingToTelephonyCallerId)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingToRadioCallerId)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
