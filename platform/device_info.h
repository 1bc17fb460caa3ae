// The phone's identity: operating system version, platform and screen.
#pragma once

#include <string>

namespace orvane {

struct OsVersion {
  int major = 5;
  int minor = 2;
};

struct ScreenSize {
  int width = 240;
  int height = 320;
};

class DeviceInfo {
 public:
  virtual ~DeviceInfo() = default;
  virtual OsVersion Os() const = 0;
  // "PocketPC" or "SmartPhone".
  virtual std::u16string PlatformType() const = 0;
  virtual ScreenSize Screen() const = 0;
};

// The platform-version value: major version plus the first decimal digit of
// the minor version divided by ten (5.2 -> 5.2, 4.21 -> 4.2), kept in tenths
// so that comparisons are exact: 5.2 is 52.
int PlatformVersionTenths(OsVersion os);
// True from platform version 5.0 on, where personal data live in "\pim.vol".
bool IsPlatform5OrLater(OsVersion os);

}  // namespace orvane
