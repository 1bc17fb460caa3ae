#pragma once

#include <memory>

#include "device/device.h"
#include "imaging/qt_imaging.h"
#include "tests/support/temp_dir.h"

namespace orvane::test {

// A new phone in a temporary folder, on a manual clock that starts at
// 2026-03-02 09:00:00 local time (a Monday), zone UTC+8, that reads
// pictures as the program does.
class TestDevice {
 public:
  explicit TestDevice(const device::DeviceOptions& options = {});

  device::Device& device() { return *device_; }
  device::ManualClock& clock() { return clock_; }
  Platform platform() { return device_->platform(); }
  FileSystem& files() { return device_->files(); }
  Registry& registry() { return device_->registry(); }
  const std::filesystem::path& root() const { return dir_.path(); }

  // Opens the same folder again, as another process would.
  std::unique_ptr<device::Device> OpenAgain() const;
  // Puts a sparse file of that size at a device path (its folder must exist):
  // huge on paper, nothing on disk.
  void PlantSparseFile(std::u16string_view path, uint64_t size);
  // Puts a named pipe at a device path: opening it for reading would wait
  // for a writer.
  void PlantPipe(std::u16string_view path);

 private:
  TempDir dir_;
  device::ManualClock clock_;
  device::QtImaging imaging_;
  std::unique_ptr<device::Device> device_;
};

}  // namespace orvane::test
