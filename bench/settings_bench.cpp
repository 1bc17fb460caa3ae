// Registry and settings costs: start-up reads all 37 settings values and
// every save writes them back.
#include <benchmark/benchmark.h>
#include "bench/bench_phone.h"
#include "settings/app_settings.h"

namespace {

// Writes AlertTime once before the loop, so every timed read finds an existing value; one item is
// counted per read.
void BM_RegistryQueryDword(benchmark::State& state) {
  orvane::bench::BenchPhone phone;
  auto& reg = phone.device().registry();
  reg.CreateKey(orvane::Hive::CurrentUser, orvane::kSettingsKey, nullptr);
  orvane::WriteDword(reg, orvane::Hive::CurrentUser, orvane::kSettingsKey, u"AlertTime", 10);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        orvane::ReadDword(reg, orvane::Hive::CurrentUser, orvane::kSettingsKey, u"AlertTime"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryQueryDword);

void BM_SettingsLoad(benchmark::State& state) {
  orvane::bench::BenchPhone phone;
  orvane::Platform platform = phone.platform();
  { orvane::AppSettings first(platform); }  // store every value once
  for (auto _ : state) {
    // A fresh AppSettings is built each iteration with the ReadOnly tag, so every pass repeats the
    // whole start-up read of the stored values.
    orvane::AppSettings settings(platform, orvane::AppSettings::ReadOnly{});
    benchmark::DoNotOptimize(settings.AlertTime);
  }
}
BENCHMARK(BM_SettingsLoad);

void BM_SettingsSave(benchmark::State& state) {
  orvane::bench::BenchPhone phone;
  orvane::Platform platform = phone.platform();
  // The settings object is built once, outside the loop, so only Save is timed, writing the same
  // values each pass.
  orvane::AppSettings settings(platform);
  for (auto _ : state) settings.Save();
}
BENCHMARK(BM_SettingsSave);

}  // namespace

BENCHMARK_MAIN();
