// Speed of the firewall's work per call and per file: classifying a caller
// against a large configuration and the phone's contacts, a blacklisted
// caller from the caller-ID report to the phone's hang-up, reading and
// writing the data file, linking the contacts, and speaking a number.
//
//   build/bench/orvane_firewall_bench --benchmark_filter=BM_Classify
//   build/bench/orvane_firewall_bench --benchmark_filter=BM_CallerIdToHangUp
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>

#include "base/text.h"
#include "base/wav.h"
#include "bench/bench_phone.h"
#include "callerid/contact_cache.h"
#include "callerid/number_rules.h"
#include "device/network/live_phone_services.h"
#include "firewall/number_voice.h"
#include "firewall/rule_store.h"
#include "settings/app_settings.h"
#include "telephony/call_actions.h"
#include "telephony/line_monitor.h"

namespace orvane {
namespace {

using bench::BenchPhone;

// Contacts with one mobile number each, found as the contact cache finds them;
// for the file and linking benchmarks, which need no phone's contacts.
class BenchDirectory : public ContactDirectory {
 public:
  explicit BenchDirectory(int count) {
    for (int i = 0; i < count; ++i) {
      Contact& c = contacts_.emplace_back();
      c.id = 1000 + i;
      c.name = u"Contact " + ToU16(std::to_string(i));
      keys_.try_emplace(ContactNumberKey(Number(i), 8), &c);
    }
  }
  static std::u16string Number(int i) { return ToU16(std::to_string(13900000000LL + i * 7919LL)); }
  std::recursive_mutex& Lock() override { return mutex_; }
  Contact* FindContactByNumber(std::u16string_view cleaned, int length) override {
    std::lock_guard lock(mutex_);
    for (int n : ContactLookupCounts(length)) {
      if (auto it = keys_.find(ContactNumberKey(cleaned, n)); it != keys_.end()) return it->second;
    }
    return nullptr;
  }
  void ForEachContact(const std::function<void(Contact&)>& visit) override {
    std::lock_guard lock(mutex_);
    for (Contact& c : contacts_) visit(c);
  }
  bool SourceRead(int32_t) override { return true; }

 private:
  std::recursive_mutex mutex_;
  std::list<Contact> contacts_;
  std::map<int32_t, Contact*> keys_;
};

// Number rules that do not match the benchmark's callers (half of them on
// the number's end, half anywhere in it), a long blacklist, and groups of
// the given contacts (20 each, with their own ring tones).
void Fill(RuleStore& store, int numberRules, int blacklisted,
          const std::vector<std::pair<int32_t, std::u16string>>& members) {
  for (int i = 0; i < numberRules; ++i) {
    NumberRule& r = store.AddNumberRule();
    r.SetName(u"Rule " + ToU16(std::to_string(i)));
    r.SetCondition(i % 2 ? ConditionType::Include : ConditionType::Equal,
                   ToU16("0" + std::to_string(100000 + i)));
    r.slots.SetCode(kSlotRingType, static_cast<char16_t>(RingType::Vibrate));
  }
  for (int i = 0; i < blacklisted; ++i) {
    store.blacklist().AddNumber(u"Spam", ToU16("0571" + std::to_string(80000000 + i)));
  }
  for (size_t first = 0; first + 20 <= members.size(); first += 20) {
    GroupRule& group = store.AddGroupRule();
    group.SetName(u"Group " + ToU16(std::to_string(first / 20)));
    for (size_t m = first; m < first + 20; ++m) {
      group.AddMember(members[m].first, members[m].second);
      store.AddRing(members[m].first, members[m].second, u"\\Windows\\ring.wav");
    }
    group.slots.Set(kSlotSmsReply, u"Busy now,\r\nwill call back.");
  }
}

std::vector<std::pair<int32_t, std::u16string>> Members(int count) {
  std::vector<std::pair<int32_t, std::u16string>> out;
  for (int i = 0; i < count; ++i) {
    out.emplace_back(1000 + i, u"Contact " + ToU16(std::to_string(i)));
  }
  return out;
}

// A phone with 10,000 contacts in its contact store (a mobile and a work
// number each), read by the program's contact cache.
class ContactsPhone {
 public:
  static constexpr int kContacts = 10000;
  ContactsPhone() {
    auto session = phone_.device().contacts().Logon();
    for (int i = 0; i < kContacts; ++i) {
      ContactItem item;
      item.fileAs = u"Contact " + ToU16(std::to_string(i));
      item.number(ContactNumberField::Mobile) = Mobile(i);
      item.number(ContactNumberField::Work) = u"+86 10 " + ToU16(std::to_string(60000000 + i));
      if (!session->Save(item)) std::abort();
    }
  }
  static std::u16string Mobile(int i) { return ToU16(std::to_string(13900000000LL + i * 7919LL)); }
  Platform platform() { return phone_.platform(); }
  device::Device& device() { return phone_.device(); }
  FileSystem& files() { return phone_.files(); }
  const std::u16string& programFolder() const { return phone_.programFolder(); }

 private:
  BenchPhone phone_;
};

ContactsPhone& Contacts() {
  static ContactsPhone phone;
  return phone;
}

enum class Caller { GroupContact, Unknown, Blacklisted };

// One call classified against the real contact cache: args are the number
// rules and the blacklisted numbers; 50 groups hold the first 1,000 contacts.
void BM_Classify(benchmark::State& state, Caller caller) {
  ContactsPhone& phone = Contacts();
  ContactCache cache(phone.platform(), phone.programFolder());
  cache.LoadContacts(true, true);
  std::vector<std::pair<int32_t, std::u16string>> members;
  cache.ForEachContact([&](Contact& c) {
    if (members.size() < 1000) members.emplace_back(c.id, c.name);
  });
  RuleStore store(phone.files(), &cache);
  Fill(store, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), members);
  store.LinkContacts(true);

  std::u16string number;
  int kind = kMatchDefault;
  RuleKind rule = RuleKind::UnknownRule;
  switch (caller) {
    case Caller::GroupContact: {
      Contact* member = nullptr;
      cache.ForEachContact([&](Contact& c) {
        if (c.id == members[777].first) member = &c;
      });
      number = u"+86 " + member->numbers.front().number;
      kind = kMatchGroup;
      rule = RuleKind::GroupRule;
      break;
    }
    case Caller::Unknown:
      number = u"+86 137 0000 1234";
      break;
    case Caller::Blacklisted:
      number = u"0571 8000 0777";
      kind = kMatchGroup;
      rule = RuleKind::Blacklist;
      break;
  }
  CallMatch match;
  for (auto _ : state) {
    std::u16string cleaned = number;
    benchmark::DoNotOptimize(store.ClassifyNumber(&cleaned, &match));
  }
  if (match.kind != kind || match.rule.kind != rule) {
    state.SkipWithError("the caller was not classified as expected");
  }
}
BENCHMARK_CAPTURE(BM_Classify, group_contact, Caller::GroupContact)
    ->Args({200, 1000})
    ->Args({1000, 5000});
BENCHMARK_CAPTURE(BM_Classify, unknown, Caller::Unknown)->Args({200, 1000})->Args({1000, 5000});
BENCHMARK_CAPTURE(BM_Classify, blacklisted, Caller::Blacklisted)
    ->Args({200, 1000})
    ->Args({1000, 5000});

// The program's side of a call for the road below: the firewall runs on the
// telephony thread; the window work of the main window is not part of it.
class RoadHost : public LineMonitorHost, public CallActionsHost {
 public:
  CallActions* actions = nullptr;
  CallMode CurrentCallMode() const override { return CallMode::Normal; }
  void HandleCallerNumber(std::u16string_view number, CallHandle call) override {
    actions->HandleCallerNumber(number, call);
  }
  void StartInCallAlerts(bool) override {}
  void StopMinuteAlert() override {}
  void HideIncomingCall() override {}
  void StartPostCallTimer() override {}
  void ShowRejectedTrayIcon() override {}
  void SetSmsGate(bool) override {}
  void SwitchDisplayOff() override {}
  std::u16string AreaText(std::u16string_view) override { return {}; }
  void ApplyPendingScheduleChange() override {}
  std::optional<ActionSlots> LastCallSlots() override { return std::nullopt; }
  void AddMissedCallReminder() override {}
  void OpenMissedCallHistory() override {}
  void RefreshHistoryWindow() override {}
};

using SteadyTime = std::chrono::steady_clock::time_point;

// Notes when the caller ID reaches the program and when the call has gone
// idle for it, passing every event on to the line monitor.
class TimedLine : public LineCallback {
 public:
  LineMonitor* monitor = nullptr;
  void OnLineEvent(const LineEvent& event) override {
    if (event.message == LineMessage::CallInfo && event.param1 == kCallInfoCallerId) {
      std::lock_guard lock(mutex_);
      callerId_ = std::chrono::steady_clock::now();
    }
    monitor->OnLineEvent(event);
    if (event.message == LineMessage::CallState &&
        event.param1 == static_cast<uint32_t>(CallState::Idle)) {
      std::lock_guard lock(mutex_);
      ++idle_;
      changed_.notify_all();
    }
  }
  // Waits until `calls` calls have gone idle; the last caller-ID time.
  SteadyTime WaitForIdle(uint64_t calls) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return idle_ >= calls; });
    return callerId_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  SteadyTime callerId_;
  uint64_t idle_ = 0;
};

// Notes when the network applies the phone's rejection of a call.
class RejectionWitness : public device::NetworkObserver {
 public:
  void OnCallEvent(const device::CallEvent& event,
                   const std::shared_ptr<device::RingGate>&) override {
    if (event.call.ended() && event.call.state.end == device::CallEnd::RejectedByPhone) {
      std::lock_guard lock(mutex_);
      rejected_[event.call.id] = std::chrono::steady_clock::now();
    }
  }
  std::optional<SteadyTime> RejectedAt(device::CallId call) {
    std::lock_guard lock(mutex_);
    const auto it = rejected_.find(call);
    if (it == rejected_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::mutex mutex_;
  std::map<device::CallId, SteadyTime> rejected_;
};

// A blacklisted caller on the live phone's network, with 10,000 contacts,
// 200 number rules and 1,000 blacklisted numbers: from the caller-ID report
// reaching the program's line callback to the phone's hang-up reaching the
// network (the line monitor, classification, silencing the ring, the
// program's history entry, taking the call over and dropping it). Manual
// time per call; the median and the 99th percentile as counters.
void BM_CallerIdToHangUp(benchmark::State& state) {
  ContactsPhone& phone = Contacts();
  Platform platform = phone.platform();
  std::string error;
  auto services = device::LivePhoneServices::Create(phone.device(), &error);
  if (!services) {
    state.SkipWithError(error.c_str());
    return;
  }
  services->FillPlatform(platform);
  AppSettings settings(platform);
  ContactCache cache(platform, phone.programFolder());
  cache.LoadContacts(true, true);
  std::vector<std::pair<int32_t, std::u16string>> members;
  cache.ForEachContact([&](Contact& c) {
    if (members.size() < 1000) members.emplace_back(c.id, c.name);
  });
  RuleStore store(phone.files(), &cache);
  Fill(store, 200, 1000, members);
  store.LinkContacts(true);
  CallLogAccess history(platform, phone.programFolder());

  RoadHost host;
  CallTracking tracking;
  LineMonitor monitor(platform, settings, tracking, host);
  TimedLine timed;
  timed.monitor = &monitor;
  RejectionWitness witness;
  services->network().AddObserver(&witness);
  auto session = platform.telephony->Initialize(u"Ringlyn", &timed);
  const LineHandle line =
      session->OpenLine(0, *session->NegotiateApiVersion(0, 0x00010000, 0x00020000),
                        kPrivilegeMonitor | kPrivilegeOwner, kMediaModeInteractiveVoice);
  monitor.SetSession(session.get());
  CallActionsContext context;
  context.platform = platform;
  context.settings = &settings;
  context.rules = &store;
  context.tracking = &tracking;
  context.line = &monitor;
  context.telephony = session.get();
  context.contacts = &cache;
  context.callLog = &history;
  context.host = &host;
  CallActions actions(context);
  host.actions = &actions;

  std::vector<double> samples;
  uint64_t calls = 0;
  for (auto _ : state) {
    const device::CallId call = services->network().Ring({u"0571 8000 0777"});
    const SteadyTime callerId = timed.WaitForIdle(++calls);
    const std::optional<SteadyTime> rejected = witness.RejectedAt(call);
    if (!rejected) {
      state.SkipWithError("the call was not rejected");
      break;
    }
    const double seconds = std::chrono::duration<double>(*rejected - callerId).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
  }
  if (!samples.empty()) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2] * 1000;
    state.counters["p99_ms"] = samples[samples.size() * 99 / 100] * 1000;
  }
  session->CloseLine(line);
  session.reset();
  services->network().RemoveObserver(&witness);
  history.Close();
}
BENCHMARK(BM_CallerIdToHangUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SaveRules(benchmark::State& state) {
  BenchPhone phone;
  RuleStore store(phone.files());
  Fill(store, 200, 1000, Members(20 * static_cast<int>(state.range(0))));
  for (auto _ : state) {
    if (store.SaveRules(u"\\ringlyn.ini") != 1) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_SaveRules)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadRules(benchmark::State& state) {
  BenchPhone phone;
  {
    RuleStore store(phone.files());
    Fill(store, 200, 1000, Members(20 * static_cast<int>(state.range(0))));
    store.SaveRules(u"\\ringlyn.ini");
  }
  RuleStore store(phone.files());
  for (auto _ : state) {
    if (store.LoadRules(u"\\ringlyn.ini") != kRulesRead) state.SkipWithError("not read");
  }
}
BENCHMARK(BM_LoadRules)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LinkContacts(benchmark::State& state) {
  BenchPhone phone;
  BenchDirectory directory(static_cast<int>(state.range(0)));
  RuleStore store(phone.files(), &directory);
  Fill(store, 0, 0, Members(static_cast<int>(state.range(0)) / 2));  // half the contacts in groups
  for (auto _ : state) store.LinkContacts(true);
}
BENCHMARK(BM_LinkContacts)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_BuildSpokenNumber(benchmark::State& state) {
  BenchPhone phone;
  CreateDirectories(phone.files(), u"\\Program Files\\Orvane\\Sound");
  for (int i = 0; i <= kClosingClip; ++i) {
    std::vector<uint8_t> clip = CanonicalWavHeader(WavFormat{}, 12000);  // about 0.27 s each
    clip.resize(clip.size() + 12000);
    WriteFileAtomically(phone.files(), NumberVoice::ClipPath(u"\\Program Files\\Orvane\\", i),
                        clip.data(), clip.size());
  }
  NumberVoice voice;
  voice.Load(phone.files(), u"\\Program Files\\Orvane\\");
  for (auto _ : state) {
    if (!voice.BuildSpokenNumber(phone.files(), u"+8613912345678")) state.SkipWithError("no file");
  }
}
BENCHMARK(BM_BuildSpokenNumber)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
