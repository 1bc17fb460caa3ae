/*
 * Builds a test phone in a temporary folder on a manual clock, and places sparse files or named
 * pipes on the host under device paths.
 */
#include "tests/support/test_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace orvane::test {

TestDevice::TestDevice(const device::DeviceOptions& options) {
  device::DeviceOptions opts = options;
  // An unset zone becomes 480 minutes (UTC+8), and the clock receives the same value.
  if (!opts.zoneMinutes) opts.zoneMinutes = 8 * 60;
  std::string error;
  device_ = device::Device::Open(dir_.path(), opts, &error);
  if (!device_) throw std::runtime_error("cannot create a test device: " + error);
  clock_.SetZone(*opts.zoneMinutes);
  clock_.SetLocal(SystemTime{2026, 3, 0, 2, 9, 0, 0, 0});
  // device_ is declared after clock_ and imaging_, so it is destroyed before the objects it points
  // to.
  device_->UseClock(&clock_);
  device_->UseImaging(&imaging_);
}

void TestDevice::PlantSparseFile(std::u16string_view path, uint64_t size) {
  const std::filesystem::path host = files().HostPath(path);
  { std::ofstream create(host, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(host, size);
}

void TestDevice::PlantPipe(std::u16string_view path) {
  const std::filesystem::path host = files().HostPath(path);
  // Any file already at the path is removed first, because mkfifo fails on an existing name.
  std::filesystem::remove(host);
  if (::mkfifo(host.c_str(), 0644) != 0) throw std::runtime_error("cannot make a pipe");
}

std::unique_ptr<device::Device> TestDevice::OpenAgain() const {
  std::string error;
  // The reopened device gets default options and none of the clock or imaging set up in the
  // constructor.
  return device::Device::Open(dir_.path(), {}, &error);
}

}  // namespace orvane::test
