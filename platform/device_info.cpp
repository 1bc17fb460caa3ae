#include "platform/device_info.h"

namespace orvane {

int PlatformVersionTenths(OsVersion os) {
  int minor = os.minor < 0 ? 0 : os.minor;
  while (minor >= 10) minor /= 10;  // first digit of the minor version
  return os.major * 10 + minor;
}

bool IsPlatform5OrLater(OsVersion os) {
  return PlatformVersionTenths(os) >= 50;
}

}  // namespace orvane
