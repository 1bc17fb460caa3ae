// Speed of the firewall's work per call and per file: classifying a caller
// against a large configuration, reading and writing the data file, linking
// the contacts, and speaking a number.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>

#include "base/text.h"
#include "base/wav.h"
#include "bench/bench_phone.h"
#include "callerid/number_rules.h"
#include "firewall/number_voice.h"
#include "firewall/rule_store.h"

namespace orvane {
namespace {

using bench::BenchPhone;

// Contacts with one mobile number each, found as the contact cache finds them.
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

 private:
  std::recursive_mutex mutex_;
  std::list<Contact> contacts_;
  std::map<int32_t, Contact*> keys_;
};

// A large configuration: groups of contacts, number rules that do not match
// the benchmark's callers, a long blacklist and many ring tones.
void Fill(RuleStore& store, int numberRules, int blacklisted, int groups) {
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
  for (int g = 0; g < groups; ++g) {
    GroupRule& group = store.AddGroupRule();
    group.SetName(u"Group " + ToU16(std::to_string(g)));
    for (int m = 0; m < 20; ++m) {
      const int i = g * 20 + m;
      group.AddMember(1000 + i, u"Contact " + ToU16(std::to_string(i)));
      store.AddRing(1000 + i, u"Contact " + ToU16(std::to_string(i)), u"\\Windows\\ring.wav");
    }
    group.slots.Set(kSlotSmsReply, u"Busy now,\r\nwill call back.");
  }
}

void BM_ClassifyContactInAGroup(benchmark::State& state) {
  BenchPhone phone;
  BenchDirectory directory(2000);
  RuleStore store(phone.files(), &directory);
  Fill(store, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 50);
  store.LinkContacts(true);
  const std::u16string caller = u"+86 " + BenchDirectory::Number(777);
  CallMatch match;
  for (auto _ : state) {
    std::u16string number = caller;
    benchmark::DoNotOptimize(store.ClassifyNumber(&number, &match));
  }
  if (match.kind != kMatchGroup) state.SkipWithError("the caller was not found in its group");
}
BENCHMARK(BM_ClassifyContactInAGroup)->Args({20, 100})->Args({200, 1000})->Args({1000, 5000});

void BM_SaveRules(benchmark::State& state) {
  BenchPhone phone;
  RuleStore store(phone.files());
  Fill(store, 200, 1000, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (store.SaveRules(u"\\ringlyn.ini") != 1) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_SaveRules)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadRules(benchmark::State& state) {
  BenchPhone phone;
  {
    RuleStore store(phone.files());
    Fill(store, 200, 1000, static_cast<int>(state.range(0)));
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
  Fill(store, 0, 0, static_cast<int>(state.range(0)) / 40);  // half the contacts in groups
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
