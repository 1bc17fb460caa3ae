// The small services of the simulated phone: shell folders, identity and
// the call-request log of the phone application.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "device/device_store.h"
#include "platform/clock.h"
#include "platform/device_info.h"
#include "platform/shell.h"
#include "platform/telephony.h"

namespace orvane::device {

class DeviceShell : public Shell {
 public:
  explicit DeviceShell(std::u16string moduleFileName) : module_(std::move(moduleFileName)) {}
  std::optional<std::u16string> SpecialFolderPath(SpecialFolder folder) const override;
  std::u16string ModuleFileName() const override { return module_; }

 private:
  std::u16string module_;
};

class StoredDeviceInfo : public DeviceInfo {
 public:
  explicit StoredDeviceInfo(DeviceStore& store);
  OsVersion Os() const override { return os_; }
  std::u16string PlatformType() const override { return platformType_; }
  ScreenSize Screen() const override { return screen_; }

 private:
  OsVersion os_;
  std::u16string platformType_;
  ScreenSize screen_;
};

// Records each request; the live phone's network places the calls of this
// log, whichever process of the phone logged them.
class RecordingCallRequester : public CallRequester {
 public:
  RecordingCallRequester(DeviceStore& store, std::function<FileTime()> now)
      : store_(store), now_(std::move(now)) {}
  bool RequestMakeCall(std::u16string_view number) override;
  void SetFails(bool fail) { fails_ = fail; }
  // Runs after each request this process logged, so that the live phone in
  // this process places it at once instead of at its next look at the log.
  void SetOnRequest(std::function<void()> hook);

 private:
  DeviceStore& store_;
  std::function<FileTime()> now_;
  std::atomic<bool> fails_ = false;
  std::mutex hookMutex_;
  std::function<void()> onRequest_;
};

}  // namespace orvane::device
