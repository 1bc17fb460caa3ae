// The default area database on a simulated phone: how long loading takes,
// how many lookups a second a mix of numbers gets, and how much memory the
// loaded index holds (every heap allocation of this program is counted).
//
//   ninja -C build orvane_area_bench && build/bench/area/orvane_area_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "base/text.h"
#include "bench/area/heap_counter.h"
#include "bench/bench_phone.h"
#include "callerid/area_database.h"

namespace orvane {
namespace {

// A phone in a temporary folder with the default database installed.
class Phone {
 public:
  // Installs 86.dat and 86.bin from the build's database folder into the simulated phone's program
  // folder under the same names.
  Phone() {
    for (const char16_t* name : {u"86.dat", u"86.bin"}) {
      phone_.InstallBuiltFile(std::filesystem::path(ORVANE_AREA_DATABASE_DIR) / ToUtf8(name), name);
    }
  }
  FileSystem& files() { return phone_.files(); }
  const std::u16string& programFolder() const { return phone_.programFolder(); }
  std::u16string database() const { return phone_.programFolder() + u"86.dat"; }

 private:
  bench::BenchPhone phone_;
};

// One phone shared by every benchmark, built on first use before any timed loop, so its setup is
// never measured.
Phone& ThePhone() {
  static Phone phone;
  return phone;
}

void BM_LoadDefaultDatabase(benchmark::State& state) {
  Phone& phone = ThePhone();
  AreaDatabase db(phone.files(), phone.programFolder());
  const std::u16string database = phone.database();
  for (auto _ : state) {
    // The same database object is reloaded every iteration, so each iteration after the first
    // reloads into an object that already holds a database.
    const AreaDatabase::ReloadResult loaded = db.Reload(&database);
    if (!loaded.main) state.SkipWithError("the default database did not load");
  }
  state.counters["entries"] = static_cast<double>(db.entryCount());
}
BENCHMARK(BM_LoadDefaultDatabase)->Unit(benchmark::kMillisecond);

void BM_IndexMemory(benchmark::State& state) {
  Phone& phone = ThePhone();
  const std::u16string database = phone.database();
  int64_t held = 0;
  for (auto _ : state) {
    // Counts heap bytes from just before the database is made until it is loaded; db is declared
    // inside the loop, so each iteration's database is freed before the next measurement.
    const int64_t before = HeapBytesInUse();
    auto db = std::make_unique<AreaDatabase>(phone.files(), phone.programFolder());
    db->Reload(&database);
    held = HeapBytesInUse() - before;
    // Keeps the compiler from removing the database as unused.
    benchmark::DoNotOptimize(db);
  }
  state.counters["heap_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_IndexMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

enum class Mix { Mobile, FixedLine, Foreign, Short, All };

// The callers of a day on a phone: mostly mobile numbers (some written with
// the country code), fixed lines, a few foreign numbers and short service
// numbers, in parts of 100.
constexpr struct {
  Mix kind;
  int parts;
} kTraffic[] = {{Mix::Mobile, 68}, {Mix::FixedLine, 22}, {Mix::Foreign, 5}, {Mix::Short, 5}};

// Maps a draw onto the shares, whose parts sum to 100: 93 passes Mobile (68) leaving 25, passes
// FixedLine (22) leaving 3, and lands in Foreign.
Mix TrafficKind(uint32_t draw) {
  int slot = static_cast<int>(draw % 100);
  for (const auto& share : kTraffic) {
    if (slot < share.parts) return share.kind;
    slot -= share.parts;
  }
  // Reached only if the parts summed to less than 100.
  return Mix::Mobile;
}

std::vector<std::u16string> Numbers(Mix mix) {
  // A fixed seed gives the same 4096 numbers on every run and in every thread.
  std::mt19937 random(7);
  const auto digits = [&](int count) {
    std::u16string s;
    for (int i = 0; i < count; ++i) s.push_back(u'0' + static_cast<char16_t>(random() % 10));
    return s;
  };
  static const std::u16string kMobileHeads[] = {u"13", u"15", u"18", u"145", u"147", u"177", u"19"};
  static const std::u16string kCountryCodes[] = {u"", u"", u"", u"+86"};
  static const std::u16string kAreaCodes[] = {u"010",  u"021",    u"0571", u"0755",
                                              u"0991", u"+86571", u"+8610"};
  static const std::u16string kForeign[] = {u"+1", u"+44", u"0044", u"+81", u"00852"};
  static const std::u16string kShort[] = {u"110", u"10086", u"12345", u"95588", u"1", u"106575"};
  std::vector<std::u16string> numbers;
  for (int i = 0; i < 4096; ++i) {
    const Mix kind = mix == Mix::All ? TrafficKind(random()) : mix;
    switch (kind) {
      case Mix::Mobile: {
        // Three of the four country-code entries are empty, so about a quarter of mobile numbers
        // carry +86.
        const std::u16string& code = kCountryCodes[random() % std::size(kCountryCodes)];
        const std::u16string& head = kMobileHeads[random() % std::size(kMobileHeads)];
        // The head and the random digits make 11 digits in all: head 145 gets 8 more.
        numbers.push_back(code + head + digits(11 - static_cast<int>(head.size())));
        break;
      }
      case Mix::FixedLine: {
        const std::u16string& code = kAreaCodes[random() % std::size(kAreaCodes)];
        numbers.push_back(code + digits(random() % 2 ? 8 : 7));
        break;
      }
      case Mix::Foreign:
        numbers.push_back(kForeign[random() % std::size(kForeign)] + digits(10));
        break;
      case Mix::Short:
        numbers.push_back(kShort[random() % std::size(kShort)]);
        break;
      // TrafficKind never returns All, so this case only completes the switch.
      case Mix::All:
        break;
    }
  }
  return numbers;
}

void BM_Lookup(benchmark::State& state, Mix mix, bool collect) {
  Phone& phone = ThePhone();
  AreaDatabase db(phone.files(), phone.programFolder());
  const std::u16string database = phone.database();
  db.Reload(&database);
  const std::vector<std::u16string> numbers = Numbers(mix);
  size_t i = 0, found = 0;
  AreaMatchList matches;
  for (auto _ : state) {
    const std::u16string& number = numbers[i++ % numbers.size()];
    // The collecting overload is timed together with Clear, so mix_collect measures both.
    const std::u16string text = collect ? db.LookupArea(number, matches) : db.LookupArea(number);
    found += !text.empty();
    if (collect) matches.Clear();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  // found is the share of lookups that returned a non-empty area text.
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Lookup, mobile, Mix::Mobile, false);
BENCHMARK_CAPTURE(BM_Lookup, fixed_line, Mix::FixedLine, false);
BENCHMARK_CAPTURE(BM_Lookup, foreign, Mix::Foreign, false);
BENCHMARK_CAPTURE(BM_Lookup, short, Mix::Short, false);
BENCHMARK_CAPTURE(BM_Lookup, mix, Mix::All, false);
BENCHMARK_CAPTURE(BM_Lookup, mix_collect, Mix::All, true);

// One database looked up from several threads at once, as the call road
// and the call history do.
void BM_SharedLookup(benchmark::State& state) {
  // Built once by whichever thread arrives first; C++ static initialization makes the others wait,
  // and the database is never freed.
  static AreaDatabase* shared = [] {
    Phone& phone = ThePhone();
    auto* db = new AreaDatabase(phone.files(), phone.programFolder());
    const std::u16string database = phone.database();
    db->Reload(&database);
    return db;
  }();
  const std::vector<std::u16string> numbers = Numbers(Mix::All);
  // Each thread starts 997 numbers further on, so threads look up different numbers at the same
  // moment.
  size_t i = static_cast<size_t>(state.thread_index()) * 997;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shared->LookupArea(numbers[i++ % numbers.size()]));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// Real time is reported because with two threads the wall-clock time, not the summed CPU time,
// shows the throughput.
BENCHMARK(BM_SharedLookup)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
}  // namespace orvane

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
