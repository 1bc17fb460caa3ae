// A simulated phone for benchmarks: a fresh temporary folder, removed
// afterwards. A benchmark cannot go on without its phone, so a failure to
// set it up ends the program with a message.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "device/device.h"

namespace orvane::bench {

class BenchPhone {
 public:
  explicit BenchPhone(const device::DeviceOptions& options = {});
  ~BenchPhone();
  BenchPhone(const BenchPhone&) = delete;
  BenchPhone& operator=(const BenchPhone&) = delete;

  device::Device& device() { return *device_; }
  FileSystem& files() { return device_->files(); }
  Platform platform() { return device_->platform(); }
  // "\Program Files\Orvane\", created on the phone.
  const std::u16string& programFolder() const { return programFolder_; }

  // Copies a file this build produced into the program folder.
  void InstallBuiltFile(const std::filesystem::path& hostFile, std::u16string_view name);

 private:
  std::filesystem::path root_;
  std::unique_ptr<device::Device> device_;
  std::u16string programFolder_;
};

}  // namespace orvane::bench
