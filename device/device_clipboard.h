// The simulated phone's clipboard, kept in the device's store so that every
// process of the phone (and orvane-phone, whether or not the phone runs)
// reads the same text.
#pragma once

#include "device/device_store.h"
#include "platform/clipboard.h"

namespace orvane::device {

class DeviceClipboard : public Clipboard {
 public:
  explicit DeviceClipboard(DeviceStore& store) : store_(store) {}
  bool SetText(std::u16string_view text) override;
  std::optional<std::u16string> Text() override;

 private:
  DeviceStore& store_;
};

}  // namespace orvane::device
