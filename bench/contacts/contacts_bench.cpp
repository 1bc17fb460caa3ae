// The contact cache and the keypad search on 10,000 generated contacts
// (Chinese and Latin names, two or three numbers each; many Chinese names
// hold characters of several readings, which the search tries each):
//
//   build/bench/contacts/orvane_contacts_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>

#include "base/text.h"
#include "bench/bench_phone.h"
#include "callerid/contact_cache.h"
#include "callerid/number_rules.h"
#include "ui/contact_list_model.h"

namespace orvane {
namespace {

// Even indices get Chinese names and odd indices get Latin names, so half of the contacts are of
// each kind.
constexpr int kContacts = 10000;

// A phone in a temporary folder holding the generated contacts.
class GeneratedPhone {
 public:
  // The two pinyin source files go into the program folder before any contact is generated.
  GeneratedPhone() {
    phone_.InstallBuiltFile(ORVANE_PINYIN_TABLE_FILE, u"pyout.src");
    phone_.InstallBuiltFile(ORVANE_PINYIN_WORDS_FILE, u"pyword.src");
    Generate();
  }

  Platform platform() { return phone_.platform(); }
  const std::u16string& programFolder() const { return phone_.programFolder(); }
  const std::vector<std::u16string>& numbers() const { return numbers_; }

 private:
  void Generate() {
    const std::u16string surnames =
        u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹曾单解查区";
    const std::u16string given =
        u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红朝乐长行重";
    const char16_t* first[] = {u"Anna",  u"Boris", u"Carl",  u"Dora",   u"Elena",
                               u"Fedor", u"Gleb",  u"Irina", u"Kirill", u"Lena",
                               u"Maxim", u"Nina",  u"Oleg",  u"Pavel"};
    const char16_t* last[] = {u"Ivanov", u"Petrova", u"Smith",    u"Sokolov", u"Kuznetsova",
                              u"Popov",  u"Lebedev", u"Novikova", u"Morozov", u"Volkov"};
    // The fixed seed makes every run generate the same names, so results can be compared between
    // runs.
    std::mt19937 random(42);
    auto session = phone_.device().contacts().Logon();
    for (int i = 0; i < kContacts; ++i) {
      ContactItem item;
      // A Chinese name is a surname plus one or two given characters, since n is 1 + random() % 2.
      // A Latin name is a first and a last name joined by a space.
      if (i % 2 == 0) {
        item.fileAs = std::u16string(1, surnames[random() % surnames.size()]);
        for (unsigned k = 0, n = 1 + random() % 2; k < n; ++k)
          item.fileAs += given[random() % given.size()];
      } else {
        item.fileAs = std::u16string(first[random() % std::size(first)]) + u" " +
                      last[random() % std::size(last)];
      }
      // The value is 100000000 + (i*7919 mod 900000000), which keeps nine digits. For example, i=3
      // gives 100023757, so the mobile number is 13100023757.
      const std::u16string mobile = u"13" + ToU16(std::to_string(100000000 + i * 7919 % 900000000));
      item.number(ContactNumberField::Mobile) = mobile;
      item.number(ContactNumberField::Work) = u"+86 10 " + ToU16(std::to_string(60000000 + i));
      // Only every third contact also gets a home number.
      if (i % 3 == 0)
        item.number(ContactNumberField::Home) = u"0571-" + ToU16(std::to_string(80000000 + i));
      // Only the mobile numbers are kept, and BM_FindContactByNumber builds its incoming calls
      // from them.
      numbers_.push_back(mobile);
      session->Save(item);
    }
  }

  bench::BenchPhone phone_;
  std::vector<std::u16string> numbers_;
};

// This function-local static generates the phone and its contacts once, on first use, and every
// benchmark shares it. At exit its BenchPhone removes the temporary folder.
GeneratedPhone& Phone() {
  static GeneratedPhone phone;
  return phone;
}

void BM_LoadContacts(benchmark::State& state) {
  // The cache is made outside the loop, so each iteration times a reload into an existing cache,
  // unlike BM_FirstLoadContacts.
  ContactCache cache(Phone().platform(), Phone().programFolder());
  for (auto _ : state) {
    cache.LoadContacts(true, true);
    benchmark::DoNotOptimize(cache.size());
  }
  state.counters["contacts"] = static_cast<double>(cache.size());
}
BENCHMARK(BM_LoadContacts)->Unit(benchmark::kMillisecond);

// The first load of a program: a new cache, which also reads the pinyin
// tables, on a new handle of the contacts database.
void BM_FirstLoadContacts(benchmark::State& state) {
  GeneratedPhone& phone = Phone();  // made before the first measurement
  std::unique_ptr<ContactCache> cache;
  for (auto _ : state) {
    state.PauseTiming();  // the last one is destroyed outside the measurement
    cache.reset();
    state.ResumeTiming();
    cache = std::make_unique<ContactCache>(phone.platform(), phone.programFolder());
    cache->LoadContacts(true, true);
  }
  state.counters["contacts"] = static_cast<double>(cache ? cache->size() : 0);
}
BENCHMARK(BM_FirstLoadContacts)->Unit(benchmark::kMillisecond);

void BM_SearchKeyIndexing(benchmark::State& state) {
  ContactCache cache(Phone().platform(), Phone().programFolder());
  cache.LoadContacts(true, true);
  Platform platform = Phone().platform();
  // state.range(0) sets the fourth constructor argument: Arg(1) passes true and Arg(0) passes
  // false.
  ContactListModel model(platform.files, std::u16string(Phone().programFolder()),
                         kListGroupedContacts, state.range(0) != 0, true);
  for (auto _ : state) {
    model.Fill(cache, {}, {});
    // The timed work ends only when WaitIndexed returns, not when Fill does.
    model.WaitIndexed();
  }
  state.counters["entries"] = static_cast<double>(model.entryCount());
}
BENCHMARK(BM_SearchKeyIndexing)->Arg(1)->Arg(0)->ArgName("full")->Unit(benchmark::kMillisecond);

// One key press over the whole list: the first key, and a second one.
void BM_KeyPress(benchmark::State& state) {
  ContactCache cache(Phone().platform(), Phone().programFolder());
  cache.LoadContacts(true, true);
  Platform platform = Phone().platform();
  ContactListModel model(platform.files, std::u16string(Phone().programFolder()),
                         kListGroupedContacts, true, true);
  model.Fill(cache, {}, {});
  model.WaitIndexed();
  // With Arg(1) the timed key is 9. With Arg(2), 9 is pressed while timing is paused and 4 is the
  // timed second key.
  const bool second = state.range(0) == 2;
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The search is cleared while timing is paused, so every timed press starts from the same
    // state.
    model.ClearSearch();
    if (second) model.HandleKey(u'9');
    state.ResumeTiming();
    model.HandleKey(second ? u'4' : u'9');
    // Only the last iteration's row count is reported.
    rows = model.rows().size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_KeyPress)->Arg(1)->Arg(2)->ArgName("key")->Unit(benchmark::kMicrosecond);

void BM_FindContactByNumber(benchmark::State& state) {
  ContactCache cache(Phone().platform(), Phone().programFolder());
  cache.LoadContacts(true, true);
  std::vector<std::u16string> incoming;
  // The loop takes every 97th mobile number, at indices 0, 97 and so on up to 9991. That gives 104
  // known numbers, each followed by an unknown one, for 208 entries in all.
  for (size_t i = 0; i < Phone().numbers().size(); i += 97) {
    std::u16string n = u"+86" + Phone().numbers()[i];  // found by its last eight digits
    CleanNumber(&n);
    incoming.push_back(n);
    // For example, i=97 gives 1000+97 = 1097 and the number 15900001097.
    incoming.push_back(u"1590000" + ToU16(std::to_string(1000 + i % 9000)));  // nobody's
  }
  size_t i = 0, found = 0;
  for (auto _ : state) {
    // The index wraps around, so the lookups alternate between known and unknown numbers for any
    // iteration count.
    const std::u16string& n = incoming[i++ % incoming.size()];
    found += cache.FindContactByNumber(n, static_cast<int>(n.size())) != nullptr;
  }
  // The counter is the fraction of iterations whose lookup returned a contact.
  state.counters["found"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FindContactByNumber)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace orvane

// This supplies main, which parses the benchmark flags and runs the registered benchmarks.
BENCHMARK_MAIN();
