// Registry and settings costs: start-up reads all 37 settings values and
// every save writes them back.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "app/app_settings.h"
#include "device/device.h"

namespace {

struct BenchDevice {
  BenchDevice() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::string error;
    device = orvane::device::Device::Open(root, {}, &error);
  }
  ~BenchDevice() {
    device.reset();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
  std::unique_ptr<orvane::device::Device> device;
};

void BM_RegistryQueryDword(benchmark::State& state) {
  BenchDevice d;
  auto& reg = d.device->registry();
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
  BenchDevice d;
  orvane::Platform platform = d.device->platform();
  { orvane::AppSettings first(platform); }  // store every value once
  for (auto _ : state) {
    orvane::AppSettings settings(platform, orvane::AppSettings::ReadOnly{});
    benchmark::DoNotOptimize(settings.AlertTime);
  }
}
BENCHMARK(BM_SettingsLoad);

void BM_SettingsSave(benchmark::State& state) {
  BenchDevice d;
  orvane::Platform platform = d.device->platform();
  orvane::AppSettings settings(platform);
  for (auto _ : state) settings.Save();
}
BENCHMARK(BM_SettingsSave);

}  // namespace

BENCHMARK_MAIN();
